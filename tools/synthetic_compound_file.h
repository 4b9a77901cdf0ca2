// Compound documents written from a tree of storages and streams, for tests
// that need containers of a chosen shape (mini streams, regular streams,
// DIFAT sectors) and then break them on purpose, and the records an
// instrument keeps in them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvaris::synth {

struct CompoundNode {
  std::string name;  // 8-bit; a leading "\x03" as instruments write it
  bool storage = false;
  std::string content;  // streams only
  std::vector<CompoundNode> children;
};

CompoundNode Stream(std::string name, std::string content);
CompoundNode Storage(std::string name, std::vector<CompoundNode> children);

struct CompoundOptions {
  // Free sectors placed before the regular streams, so that those lie far
  // into the file: beyond 109 * 128 sectors their FAT sectors are named
  // by DIFAT sectors, beyond 236 * 128 by more than one.
  std::uint32_t padSectors = 0;
};

struct CompoundImage {
  std::string bytes;
  std::vector<std::uint32_t> fatSectors;
  std::vector<std::uint32_t> difatSectors;
  std::vector<std::uint32_t> directorySectors;
  std::uint32_t miniFatStart = 0xFFFFFFFEu;
  // Per directory entry: its path ("Root Entry", "_Cycle 1/EventLog") and
  // first sector (mini sector for small streams).
  std::vector<std::string> paths;
  std::vector<std::uint32_t> starts;

  int Entry(const std::string& path) const;  // -1 when there is none
  std::size_t EntryOffset(int entry) const;
  void Put32(std::size_t offset, std::uint32_t value);
  // Rewrites the FAT (or mini FAT) entry of sector s.
  void SetNext(std::uint32_t s, std::uint32_t next);
  void SetMiniNext(std::uint32_t m, std::uint32_t next);
};

// `root` holds the top-level entries (its own name and content are unused).
CompoundImage CompoundFile(const CompoundNode& root, const CompoundOptions& options = {});

// A "Segment" record: start time, time step and float32 responses.
std::string SegmentRecord(double start, double step, const std::vector<float>& responses);
// An "XYData" record: float32 times and responses.
std::string XyRecord(const std::vector<float>& times, const std::vector<float>& responses);

}  // namespace kelvaris::synth
