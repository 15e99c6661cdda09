// The nine numbers of a robot that its file keeps, in file order, and what
// the factory may do with them. Every list of them (the file's lines, the
// source form, the printout, the parts panel, the checker) is read from
// here, so adding or renaming one is one edit.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelvors {

inline constexpr int StartingCredits = 150;  // a new robot's budget for its parts
inline constexpr int PartMin = 0;            // the factory sells each part from 0 ...
inline constexpr int PartMax = 100;          // ... to 100 points

inline constexpr int PartCount = 9;

// One of the nine: its name in the source form and the checker's messages,
// its field, its label on the printout, and the parts panel's item that
// trades it (0 for the two the panel only shows or does not show).
template <class Record>
struct Part {
  std::string_view key;
  std::int16_t Record::*field;
  std::string_view label;
  int panelItem;
};

// For any record with the nine fields under these names: the robot itself
// and the robot file's data. The panel's items 10..16 lie on screen rows
// 12..18.
template <class Record>
inline constexpr std::array<Part<Record>, PartCount> PartsOf{{
    {"credits", &Record::credits, "Credits:     ", 0},
    {"armor", &Record::armor, "Armor:       ", 10},
    {"firepower", &Record::firepower, "Firepower:   ", 11},
    {"max cream", &Record::maxCream, "Max Cream:   ", 12},
    {"max energy", &Record::maxEnergy, "Max Energy:  ", 13},
    {"max memory", &Record::maxMemory, "Max Memory:  ", 14},
    {"max rockets", &Record::maxRockets, "Max Rockets: ", 15},
    {"rocket range", &Record::rocketRange, "Rocket Range:", 16},
    {"winnings", &Record::winnings, "Winnings:    ", 0},
}};

// Copies the nine from one kind of record into another.
template <class To, class From>
void copyParts(To& to, const From& from) {
  for (int i = 0; i < PartCount; ++i) {
    const auto n = static_cast<std::size_t>(i);
    to.*PartsOf<To>[n].field = from.*PartsOf<From>[n].field;
  }
}

// Sets all nine to 0.
template <class Record>
void clearParts(Record& record) {
  for (const auto& part : PartsOf<Record>) record.*part.field = 0;
}

}  // namespace kelvors
