// The hill's API, its rule and its owners' tokens, against a hill started
// on 127.0.0.1 with a data folder of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "HillProcess.h"

namespace kelvors::hill::testing {
namespace {

TEST(HillApi, NamesVersionsTokensAndRetiring) {
  const fs::path folder = scratch("api-owners");
  HillProcess hill(folder / "hill", {"--seed", "3", "--jobs", "2", "--battles", "4"});

  auto created = hill.put("castor", sampleSource("castor"));
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 201) << created->body;
  const json first = json::parse(created->body);
  EXPECT_EQ(first["name"], "castor");
  EXPECT_EQ(first["version"], 1);
  const std::string token = first["token"];
  EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}"))) << token;
  ASSERT_EQ(hill.put("pollux", sampleSource("pollux"))->status, 201);

  // The name is taken: whatever the case, a new version needs the token.
  EXPECT_EQ(hill.put("castor", sampleSource("hunter"))->status, 401);
  EXPECT_EQ(hill.put("CASTOR", sampleSource("hunter"))->status, 401);
  EXPECT_EQ(hill.put("castor", sampleSource("hunter"), "text/plain", std::string(64, '0'))->status, 403);
  EXPECT_EQ(hill.put("castor", sampleSource("hunter"), "text/plain", "x")->status, 403);
  auto again = hill.put("castor", sampleSource("hunter"), "text/plain", token);
  ASSERT_EQ(again->status, 200) << again->body;
  EXPECT_EQ(json::parse(again->body)["version"], 2);
  EXPECT_FALSE(json::parse(again->body).contains("token"));

  // The new version replaces the old on the ladder and fights from nothing.
  json robots = hill.settled();
  ASSERT_EQ(robots["robots"].size(), 2u);
  for (const json& r : robots["robots"]) {
    EXPECT_EQ(r["battles"], 4) << r.dump();
    if (r["name"] == "castor") {
      EXPECT_EQ(r["version"], 2);
    }
  }
  const json one = hill.get("/api/robots/castor");
  EXPECT_EQ(one["pairings"].size(), 1u);
  EXPECT_EQ(one["pairings"][0]["opponent"], "pollux");
  EXPECT_TRUE(one["problems"].is_array());
  const json status = hill.get("/api/status");
  EXPECT_EQ(status["robots"], 2);
  EXPECT_EQ(status["pending"], 0);

  // Battles: the list of a robot, one battle, in the API's fields.
  const json battles = hill.get("/api/battles?robot=castor");
  ASSERT_FALSE(battles["battles"].empty()) << battles.dump();
  const json& b = battles["battles"][0];
  for (const char* field : {"id", "robots", "seed", "winner", "turns"}) EXPECT_TRUE(b.contains(field)) << field;
  EXPECT_EQ(hill.get("/api/battles/" + std::to_string(b["id"].get<long long>()))["seed"], b["seed"]);
  EXPECT_EQ(hill.client().Get("/api/battles/999999")->status, 404);

  // Retiring needs the token too.
  EXPECT_EQ(hill.client().Delete("/api/robots/castor")->status, 401);
  EXPECT_EQ(hill.client().Delete("/api/robots/castor", {{"Authorization", "Bearer nope"}})->status, 403);
  EXPECT_EQ(hill.client().Delete("/api/robots/castor", {{"Authorization", "Bearer " + token}})->status, 200);
  EXPECT_EQ(hill.client().Get("/api/robots/castor")->status, 404);
  EXPECT_EQ(hill.settled()["robots"].size(), 1u);
  // Its history stays.
  EXPECT_EQ(hill.client().Get("/robots/castor")->status, 200);
  EXPECT_FALSE(hill.get("/api/battles?robot=castor")["battles"].empty());
  // The name stays its owner's: a stranger cannot take it over.
  EXPECT_EQ(hill.put("castor", sampleSource("castor"))->status, 401);
  EXPECT_EQ(hill.put("castor", sampleSource("castor"), "text/plain", token)->status, 200);
}

// A robot the hill's rule refuses, with the checker's findings at the lines
// of the text sent.
TEST(HillApi, TheRuleRefusesWithFindingsAtTheirLines) {
  const fs::path folder = scratch("api-rule");
  HillProcess hill(folder / "hill", {"--seed", "1", "--jobs", "1", "--battles", "2", "--uploads-per-minute", "0"});
  const std::string parts =
      "armor: 20\nfirepower: 40\nmax energy: 31\nmax memory: 10\nmax rockets: 16\nrocket range: 14\n";
  struct Case {
    const char* what;
    std::string body;
    std::string type;
    int line;  // of the first finding, 0 for none expected
    std::string says;
  };
  const std::vector<Case> cases = {
      {"an unknown command", parts + "program:\nSetAim East\nFLY AWAY\n", "text/plain", 9, ""},
      {"an unmatched block", parts + "program:\nSetAim East\nEndif\n", "text/plain", 9, "ENDIF"},
      {"parts over 150 credits, winnings or not",
       "armor: 100\nfirepower: 100\nmax energy: 31\nmax memory: 10\nwinnings: 500\nprogram:\nSetAim East\n",
       "text/plain", 1, "150"},
      {"a source the game cannot read", "armor: lots\nprogram:\n", "text/plain", 1, ""},
      {"a robot file the game refuses", std::string("\x01\x02not a robot file\xff", 20), "application/octet-stream", 1,
       "refuses"},
      {"an empty body", "", "application/octet-stream", 1, ""},
  };
  for (const Case& c : cases) {
    auto res = hill.put("bad", c.body, c.type);
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 400) << c.what << ": " << res->body;
    const json body = json::parse(res->body, nullptr, false);
    ASSERT_TRUE(body.is_object()) << c.what;
    EXPECT_TRUE(body["error"].is_string()) << c.what;
    ASSERT_FALSE(body["findings"].empty()) << c.what << ": " << res->body;
    bool atLine = false;
    bool says = c.says.empty();
    for (const json& f : body["findings"]) {
      atLine = atLine || f["line"] == c.line;
      says = says || f["message"].get<std::string>().find(c.says) != std::string::npos;
    }
    EXPECT_TRUE(atLine) << c.what << ": " << res->body;
    EXPECT_TRUE(says) << c.what << ": " << res->body;
  }
  // Names by the game's rule, and printable ASCII.
  for (const char* name : {"toolongname", "a.b", "a%20b", "%2E%2E", "a%2Fb", "a%5Cb", "%C3%A9t%C3%A9", "a%00b", "a*"}) {
    auto res = hill.put(name, sampleSource("castor"));
    ASSERT_TRUE(res) << name;
    // A slash decoded in the path leaves no route: refused all the same.
    EXPECT_TRUE(res->status == 400 || (res->status == 404 && std::string(name) == "a%2Fb"))
        << name << ": " << res->status << " " << res->body;
  }
  EXPECT_EQ(hill.put("castor", sampleSource("castor"), "application/json")->status, 415);
  EXPECT_EQ(hill.get("/api/status")["robots"], 0);
  // A robot file made by kelvors-robot is taken as the game loads it.
  const fs::path source = folder / "hunter.txt";
  std::ofstream(source) << sampleSource("hunter");
  std::string output;
  ASSERT_EQ(run({program("kelvors-robot"), "build", source.string(), "hunter"}, &output), 0) << output;
  const fs::path made = fs::current_path() / output.substr(6, output.find('\n') - 6);
  const std::string file = readFile(made);
  ASSERT_FALSE(file.empty()) << output;
  EXPECT_EQ(hill.put("hunter", file, "application/octet-stream")->status, 201);
  fs::remove(made);
}

// What a hostile client sends: too much, too often, markup and SQL in
// names and sources, nonsense in headers.
TEST(HillApi, HostileUploadsAreBoundedCheckedAndEscaped) {
  const fs::path folder = scratch("api-hostile");
  HillProcess hill(folder / "hill", {"--seed", "1", "--jobs", "1", "--battles", "2", "--uploads-per-minute", "6"});

  // Over 64 KB: refused before it is read whole.
  auto big = hill.put("big", std::string(65 * 1024, 'A'));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);

  // Markup and SQL in names are names like any other, and stay text.
  const std::vector<std::string> names = {"<b>'--", "x';DROP", "\"&<>"};
  const std::vector<std::string> paths = {"%3Cb%3E'--", "x'%3BDROP", "%22%26%3C%3E"};
  const std::string script = "# <script>alert('hi')</script> ' OR 1=1; DROP TABLE owners; --\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto res = hill.client().Put(("/api/robots/" + paths[i] + "?publish=1").c_str(), script + sampleSource("sniper"),
                                 "text/plain");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201) << names[i] << ": " << res->body;
    EXPECT_EQ(json::parse(res->body)["name"], names[i]);
  }
  const json robots = hill.settled();
  ASSERT_EQ(robots["robots"].size(), 3u);
  std::vector<std::string> listed;
  for (const json& r : robots["robots"]) listed.push_back(r["name"]);
  for (const std::string& n : names) EXPECT_NE(std::find(listed.begin(), listed.end(), n), listed.end()) << n;

  auto board = hill.client().Get("/");
  ASSERT_TRUE(board);
  EXPECT_EQ(board->status, 200);
  EXPECT_EQ(board->body.find("<b>'--"), std::string::npos);
  EXPECT_NE(board->body.find("&lt;b&gt;&#39;--"), std::string::npos);
  EXPECT_NE(board->body.find("&quot;&amp;&lt;&gt;"), std::string::npos);
  const std::string policy = board->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
  EXPECT_EQ(board->get_header_value("X-Content-Type-Options"), "nosniff");
  auto page = hill.client().Get("/robots/%3Cb%3E'--");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  // The published source is shown, as text.
  EXPECT_EQ(page->body.find("<script>alert"), std::string::npos);
  EXPECT_NE(page->body.find("&lt;script&gt;alert(&#39;hi&#39;)&lt;/script&gt;"), std::string::npos);

  // Headers and queries of nonsense.
  EXPECT_EQ(hill.put("x';DROP", sampleSource("castor"), "text/plain", std::string(300, 'z'))->status, 401);
  EXPECT_EQ(
      hill.client().Put("/api/robots/x';DROP", {{"Authorization", "Basic Zm9vOmJhcg=="}}, "x", "text/plain")->status,
      401);
  EXPECT_EQ(hill.client().Get("/api/battles?robot=%27%20OR%201%3D1")->status, 404);
  EXPECT_EQ(hill.client().Get("/api/battles/1%20OR%201=1")->status, 404);
  EXPECT_EQ(hill.client().Get("/battles/-1")->status, 404);
  EXPECT_EQ(hill.client().Get("/robots/..%2F..%2Fetc")->status, 404);

  // The flood: six uploads a minute from one address, then 429 with the
  // time to wait. Refused uploads count as well.
  int refused = 0;
  int lastStatus = 0;
  std::string wait;
  for (int i = 0; i < 6; ++i) {
    auto res = hill.put("flood" + std::to_string(i), "nonsense");
    ASSERT_TRUE(res);
    lastStatus = res->status;
    if (res->status == 429) {
      ++refused;
      wait = res->get_header_value("Retry-After");
    }
  }
  EXPECT_GE(refused, 1);
  EXPECT_EQ(lastStatus, 429);
  ASSERT_FALSE(wait.empty());
  EXPECT_GE(std::stoi(wait), 1);
  EXPECT_LE(std::stoi(wait), 60);
  EXPECT_EQ(hill.get("/api/status")["robots"], 3);
}

// A hill with too many battles waiting refuses uploads until it has
// fought them.
TEST(HillApi, AFullHillAnswers503) {
  const fs::path folder = scratch("api-full");
  HillProcess hill(folder / "hill", {"--seed", "1", "--jobs", "1", "--battles", "20", "--max-pending", "30"});
  ASSERT_EQ(hill.put("hunter", sampleSource("hunter"))->status, 201);
  ASSERT_EQ(hill.put("rammer", sampleSource("rammer"))->status, 201);
  // A third robot would bring 40 battles, more than may wait.
  auto full = hill.put("sniper", sampleSource("sniper"));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->status, 503) << full->body;
  EXPECT_FALSE(full->get_header_value("Retry-After").empty());
  // Nothing of it stays: not the robot, not its name.
  const json robots = hill.settled();
  EXPECT_EQ(robots["robots"].size(), 2u);
  EXPECT_EQ(hill.client().Get("/robots/sniper")->status, 404);
}

// kelvors-robot submit: the token of a new name kept in the player's data
// folder, readable by the player alone, and used for the next version.
TEST(HillApi, SubmitKeepsTheTokenForTheNextVersion) {
  const fs::path folder = scratch("api-submit");
  HillProcess hill(folder / "hill", {"--seed", "2", "--jobs", "1", "--battles", "2"});
  const fs::path home = folder / "home";
  fs::create_directories(home);
  const std::vector<std::string> env = {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string()};
  const fs::path source = fs::path(KELVORS_SOURCE_DIR) / "data/robots/rammer.txt";
  std::string output;
  ASSERT_EQ(run({program("kelvors-robot"), "submit", hill.url(), source.string()}, &output, env), 0) << output;
  EXPECT_NE(output.find("rammer version 1"), std::string::npos) << output;
  const fs::path kept = home / "data/kelvors/hill-tokens";
  ASSERT_TRUE(fs::exists(kept)) << output;
  struct stat info {};
  ASSERT_EQ(stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(run({program("kelvors-robot"), "submit", hill.url(), source.string()}, &output, env), 0) << output;
  EXPECT_NE(output.find("rammer version 2"), std::string::npos) << output;
  // Another name, and a name another player holds.
  EXPECT_EQ(run({program("kelvors-robot"), "submit", hill.url(), source.string(), "ram2"}, &output, env), 0) << output;
  const std::vector<std::string> stranger = {"HOME=" + (folder / "other").string(),
                                             "XDG_DATA_HOME=" + (folder / "other/data").string()};
  EXPECT_EQ(run({program("kelvors-robot"), "submit", hill.url(), source.string()}, &output, stranger), 1);
  EXPECT_NE(output.find("401"), std::string::npos) << output;
  // The checker's findings come back at their lines of the file.
  const fs::path broken = folder / "broken.txt";
  std::ofstream(broken) << "armor: 10\nmax energy: 10\nmax memory: 5\nprogram:\nEndif\n";
  EXPECT_EQ(run({program("kelvors-robot"), "submit", hill.url(), broken.string()}, &output, env), 1);
  EXPECT_NE(output.find(broken.string() + ":5:"), std::string::npos) << output;
  EXPECT_EQ(hill.settled()["robots"].size(), 2u);
}

// The pages without a script: the leaderboard, a robot, two robots side by
// side, a battle, and the form, whose refusals show the findings at their
// lines.
TEST(HillPages, EveryPageAnswersAndTheFormSubmits) {
  const fs::path folder = scratch("pages");
  HillProcess hill(folder / "hill", {"--seed", "4", "--jobs", "2", "--battles", "4"});
  for (const char* name : {"hunter", "sniper", "rammer"}) ASSERT_EQ(hill.put(name, sampleSource(name))->status, 201);
  hill.settled();
  auto client = hill.client();
  auto board = client.Get("/");
  ASSERT_EQ(board->status, 200);
  EXPECT_NE(board->body.find("href=\"/robots/hunter\""), std::string::npos);
  EXPECT_NE(board->body.find("<svg"), std::string::npos);
  auto robot = client.Get("/robots/hunter");
  ASSERT_EQ(robot->status, 200);
  EXPECT_NE(robot->body.find("Pairings"), std::string::npos);
  EXPECT_NE(robot->body.find("Problem robots"), std::string::npos);
  EXPECT_NE(robot->body.find("href=\"/battles/"), std::string::npos);
  EXPECT_EQ(client.Get("/compare?a=hunter&b=rammer")->status, 200);
  auto battle = client.Get("/battles/1");
  ASSERT_EQ(battle->status, 200);
  EXPECT_NE(battle->body.find("/api/battles/1/replay"), std::string::npos);
  // A part of the page for the script that refreshes it.
  auto part = client.Get("/", {{"X-Hill-Part", "main"}});
  EXPECT_EQ(part->body.find("<html"), std::string::npos);
  EXPECT_EQ(client.Get("/hill.css")->status, 200);
  EXPECT_EQ(client.Get("/hill.js")->status, 200);

  httplib::MultipartFormDataItems refused = {
      {"name", "dud", "", ""},
      {"source", "armor: 10\nmax energy: 10\nmax memory: 5\nprogram:\nSetAim East\nEndif\n", "", ""}};
  auto no = client.Post("/submit", refused);
  ASSERT_TRUE(no);
  EXPECT_EQ(no->status, 400);
  EXPECT_NE(no->body.find("id=\"line-6\""), std::string::npos) << no->body;
  httplib::MultipartFormDataItems good = {{"name", "castor", "", ""}, {"source", sampleSource("castor"), "", ""}};
  auto yes = client.Post("/submit", good);
  ASSERT_TRUE(yes);
  EXPECT_EQ(yes->status, 201) << yes->body;
  EXPECT_TRUE(std::regex_search(yes->body, std::regex("id=\"token\">[0-9a-f]{64}<")));
  EXPECT_EQ(hill.settled()["robots"].size(), 4u);
}

}  // namespace
}  // namespace kelvors::hill::testing
