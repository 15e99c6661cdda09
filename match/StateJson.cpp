#include "match/StateJson.h"

#include <string>

#include "match/Json.h"

namespace kelvors::match {

namespace {

void field(std::string& out, std::string_view name, long long value) {
  out += ",\"";
  out += name;
  out += "\":";
  out += std::to_string(value);
}

}  // namespace

std::string stateJson(const GameState& s, const StepPosition& p, int battle) {
  std::string out = "{\"battle\":" + std::to_string(battle);
  field(out, "turn", p.turns);
  field(out, "line", static_cast<long long>(p.lines));
  out += ",\"over\":";
  out += p.over ? "true" : "false";
  out += ",\"robots\":[";
  bool first = true;
  for (int slot = 0; slot < RosterSize; ++slot) {
    const Robot& r = s.roster[static_cast<std::size_t>(slot)];
    if (r.inUse == 0) continue;
    if (!first) out += ',';
    first = false;
    out += "{\"slot\":" + std::to_string(slot + 1) + ",\"name\":";
    appendJsonString(out, r.name);
    out += ",\"alive\":";
    out += r.alive != 0 ? "true" : "false";
    field(out, "x", r.x);
    field(out, "y", r.y);
    field(out, "aim", r.aim);
    field(out, "energy", r.energy);
    field(out, "rockets", r.rocketSupply);
    field(out, "cream", r.creamSupply);
    field(out, "nextLine", r.line);
    field(out, "stall", r.stallTurns);
    field(out, "placing", r.placing);
    out += ",\"variables\":{";
    for (int v = 0; v < VariableCount; ++v) {
      if (v != 0) out += ',';
      out += '"';
      out += v == 0 ? '@' : static_cast<char>('A' + v - 1);
      out += "\":" + std::to_string(s.variables[static_cast<std::size_t>(slot)][static_cast<std::size_t>(v)]);
    }
    out += "}}";
  }
  out += "],\"rockets\":[";
  first = true;
  for (const Rocket& rocket : s.arena.rockets) {
    if (rocket.active == 0) continue;
    if (!first) out += ',';
    first = false;
    out += "{\"x\":" + std::to_string(rocket.x);
    field(out, "y", rocket.y);
    field(out, "direction", rocket.direction);
    field(out, "rangeLeft", rocket.rangeLeft);
    field(out, "power", rocket.power);
    out += '}';
  }
  out += "],\"barriers\":[";
  first = true;
  for (int x = 1; x < ArenaWidth - 1; ++x) {
    for (int y = 1; y < ArenaHeight - 1; ++y) {
      if (s.arena.at(x, y) != cell::Wall) continue;
      if (!first) out += ',';
      first = false;
      out += '[';
      out += std::to_string(x);
      out += ',';
      out += std::to_string(y);
      out += ']';
    }
  }
  out += "]}\n";
  return out;
}

}  // namespace kelvors::match
