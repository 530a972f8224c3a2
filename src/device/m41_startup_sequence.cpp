/*
 * Builds the M41 sensor start-up writes once and picks the short list of clock writes that ends
 * the start-up. BuildStartupWrites flattens three kinds of data in a fixed order: a twelve-entry
 * bias block, then the timing tables (each value goes to the next address up from the table's
 * base), then the control runs (expanded to one write per register). M41StartupWrites keeps the
 * result in a function-local static, so the build runs on the first call and every later caller
 * shares that vector. The clock lists are also statics returned by reference.
 */
#include "device/m41_startup_sequence.h"

#include <initializer_list>

namespace quorix {
namespace {

// Each run expands to last - first + 1 writes of the same value, so {8, 30, 0} gives 23 writes of
// 0. A run with first above last would give none.
struct Run {  // consecutive registers first..last, all given one value
  uint16_t first, last;
  uint32_t value;
};

// Timing tables of the sensor's 22-bit bank, each starting at its base register.
struct Table {
  // Entry k of values goes to base + k, so the 384 table, with its ten values, covers registers
  // 384 to 393.
  uint16_t base;
  std::initializer_list<uint32_t> values;
};

// The array order here is the order the writes are sent; within a table the addresses are
// contiguous, with no gaps.
const Table kTimingTables[] = {
    {384,
     {0x01B001, 0x220001, 0x260001, 0x000002, 0x03C004, 0x000005, 0x058427, 0x000428, 0x00042D,
      0x3E042D}},
    {400,
     {0x10E001, 0x220001, 0x0D1003, 0x14D006, 0x10E007, 0x19E009, 0x10E00A, 0x09110B, 0x3E010B}},
    {512,
     {0x032014, 0x072034, 0x236036, 0x142037, 0x004038, 0x234039, 0x12203A, 0x02403B, 0x166064,
      0x068065, 0x02A08F, 0x07C0A2, 0x0600B9, 0x1260E2, 0x0280E3, 0x16210C, 0x06410D, 0x020137,
      0x06A161, 0x274185, 0x276186, 0x102187, 0x044188, 0x03018A, 0x07019C, 0x13C6FC, 0x3FE6FD}},
    {539, {0x032014, 0x072034, 0x236036, 0x142037, 0x004038, 0x234039, 0x12203A, 0x02403B, 0x166064,
           0x068065, 0x02A08F, 0x07C0A2, 0x0600B9, 0x1260E2, 0x0280E3, 0x16210C, 0x06410D, 0x020137,
           0x274185, 0x276186, 0x102187, 0x044188, 0x03018A, 0x07019C, 0x20831E, 0x10A31F, 0x00C320,
           0x06A322, 0x248382, 0x14A383, 0x04C384, 0x13C6FC, 0x3FE6FD}},
    {572, {0x032014, 0x072034, 0x236036, 0x142037, 0x004038, 0x234039, 0x12203A,
           0x02403B, 0x166064, 0x068065, 0x02A08F, 0x07C0A2, 0x0600B9, 0x1260E2,
           0x0280E3, 0x16210C, 0x06410D, 0x020137, 0x06A161, 0x274185, 0x276186,
           0x102187, 0x044188, 0x03018A, 0x07019C, 0x23C6FB, 0x17A6FC, 0x3FE6FD}},
    {600, {0x032014, 0x072034, 0x236036, 0x142037, 0x004038, 0x234039, 0x12203A,
           0x02403B, 0x166064, 0x068065, 0x02A08F, 0x07C0A2, 0x0600B9, 0x1260E2,
           0x0280E3, 0x16210C, 0x06410D, 0x020137, 0x06A161, 0x274185, 0x276186,
           0x102187, 0x044188, 0x03018A, 0x07019C, 0x23C6FB, 0x13A6FC, 0x3FE6FD}},
};

// The 6-bit bank after the tables; registers 31 and 63 are never written, 158 and 159 twice.
const Run kControlRuns[] = {
    {0, 0, 0},     {1, 1, 14},     {2, 6, 0},     {7, 7, 3},     {8, 30, 0},     {33, 33, 0},
    {34, 34, 5},   {47, 47, 9},    {48, 48, 0},   {49, 49, 6},   {50, 62, 0},    {64, 75, 0},
    {124, 139, 0}, {140, 140, 36}, {141, 141, 2}, {142, 142, 0}, {143, 143, 34}, {144, 144, 4},
    {145, 145, 2}, {146, 151, 0},  {152, 152, 1}, {153, 154, 0}, {155, 155, 2},  {156, 156, 0},
    {157, 157, 1}, {158, 158, 36}, {159, 159, 1}, {160, 163, 0}, {158, 158, 36}, {159, 159, 1},
    {76, 123, 0},  {32, 32, 11},   {20, 20, 31},
};

// Nothing is sorted or merged: the vector keeps the bias block, the tables and the runs in source
// order, repeated addresses included.
std::vector<SensorWrite> BuildStartupWrites() {
  std::vector<SensorWrite> writes;
  const uint32_t bias[] = {63, 0, 56, 63, 55, 6, 58, 0, 48, 36, 7, 2};  // registers 35 to 46
  // i runs from 0 to 11, so the writes cover registers 35 to 46, in rising order.
  for (uint16_t i = 0; i < 12; ++i) writes.push_back({static_cast<uint16_t>(35 + i), bias[i]});
  for (const Table& table : kTimingTables) {
    uint16_t address = table.base;
    for (uint32_t value : table.values) writes.push_back({address++, value});
  }
  for (const Run& run : kControlRuns) {
    // The counter is 32-bit, so the <= test still ends for a run whose last is the 16-bit maximum.
    for (uint32_t address = run.first; address <= run.last; ++address) {
      writes.push_back({static_cast<uint16_t>(address), run.value});
    }
  }
  return writes;
}

}  // namespace

// Each list is built on its first use and lives for the rest of the program; negative and zero
// modes fall through to the normal list.
const std::vector<SensorWrite>& M41ClockWrites(int32_t clock_mode) {
  static const std::vector<SensorWrite> half = {{25, 24}, {26, 1}, {17, 0}, {24, 0}, {22, 24}};
  static const std::vector<SensorWrite> high = {{25, 42}, {26, 1},  {19, 15},
                                                {17, 0},  {24, 15}, {22, 24}};
  static const std::vector<SensorWrite> normal = {{25, 32}, {26, 1}, {17, 29}, {24, 15}, {22, 16}};
  if (clock_mode == 1) return half;
  if (clock_mode == 2) return high;
  return normal;
}

const std::vector<SensorWrite>& M41StartupWrites() {
  // The static's initialisation runs once even when callers race, as C++ guarantees for
  // function-local statics.
  static const std::vector<SensorWrite> writes = BuildStartupWrites();
  return writes;
}

}  // namespace quorix
