// The compound-document container some instruments store a run in: a
// small file system of storages (folders) and streams (files) inside one
// file. Only what the instrument files use is read: 512-byte sectors,
// 64-byte mini sectors, streams below 4096 bytes in the mini stream.
//
// The reader works on the file's bytes in memory and trusts nothing in
// them: every sector number, directory index and size is checked against
// the file before use, a sector chain that comes back to a sector it has
// already passed ends there, and a directory tree that loops is walked once.
// The directory is a tree: an entry that several entries link to belongs to
// the first that reaches it from the root, and the others do not see it.
// Each stream is read once, and a sector belongs to the first stream whose
// chain reaches it, so the streams together hold no more than the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvaris {

// An entry found by a listing: its name in 8-bit text and its index.
struct CompoundEntry {
  std::string name;
  int index = -1;
};

// Directory object types.
enum CompoundObjectType { cotStorage = 1, cotStream = 2, cotRoot = 5 };

class TCompoundFile {
 public:
  static constexpr std::size_t kSectorSize = 512;
  static constexpr std::size_t kMiniSectorSize = 64;
  static constexpr std::uint32_t kMiniStreamCutoff = 4096;
  static constexpr std::size_t kEntrySize = 128;

  // The bytes must outlive the object. Bytes that are no container give an
  // object whose lookups all find nothing.
  explicit TCompoundFile(std::string_view bytes);

  // Streams are handed out as views of the object's own copy, read once;
  // they live as long as the object.

  // The first stream (searching from the root) whose name begins with
  // `name`; empty when there is none.
  std::string_view FindStream(std::string_view name) const;
  // The same, searching the entries below `entry` (a storage, stream or
  // the root); other entries give nothing. Entries whose names begin with
  // `stopAt` (when given) are passed over with all below them: they hold
  // what is theirs, not the entry's.
  std::string_view FindStreamIn(int entry, std::string_view name, std::string_view stopAt = {}) const;

  // Appends every entry whose name begins with `prefix`, in search order.
  void ListEntries(std::string_view prefix, std::vector<CompoundEntry>& list) const;
  void ListEntriesIn(int entry, std::string_view prefix, std::vector<CompoundEntry>& list,
                     std::string_view stopAt = {}) const;

  // The content of one entry's stream (as far as the file holds it).
  std::string_view ReadEntryStream(int entry) const;

  int EntryType(int entry) const;  // 0 for an index outside the directory
  int EntryCount() const { return static_cast<int>(entries_.size()); }

  // A small stream was asked for and the root entry names no mini stream.
  bool MissingMiniStream() const { return missingMiniStream_; }

  // Directory entries visited by searches and listings so far, and stream
  // bytes read: what reading the container has cost.
  std::uint64_t EntriesVisited() const { return entriesVisited_; }
  std::uint64_t StreamBytesRead() const { return streamBytesRead_; }

 private:
  struct Entry {
    std::string name;  // 8-bit, a leading control character read as "_"
    int type = 0;
    std::int32_t left = -1, right = -1, child = -1;
    std::uint32_t start = 0;
    std::uint32_t size = 0;
  };

  static constexpr std::uint32_t kEnd = 0xFFFFFFFEu;
  static constexpr int kNobody = -1;

  std::uint32_t SectorCount() const;
  std::uint32_t Read32(std::uint64_t offset) const;  // kEnd outside the file
  std::uint32_t FatSector(std::uint32_t k) const;
  std::uint32_t NextSector(std::uint32_t s) const;
  std::uint32_t NextMiniSector(std::uint32_t m) const;
  // The sectors of a chain from `first`, ending at its end mark, at a
  // number of `count` or more, at a sector met before, or after `limit`.
  template <typename Next>
  static std::vector<std::uint32_t> Chain(std::uint32_t first, std::uint32_t count, std::uint64_t limit, Next&& next);
  void ReadDirectory(const std::vector<std::uint32_t>& sectors);
  // Which entry reached each entry first, walking from the root.
  void LinkTree();
  std::string ReadRegular(int entry, std::uint32_t start, std::uint32_t size) const;
  std::string ReadMini(int entry, std::uint32_t start, std::uint32_t size) const;
  // Visits the tree from `first` (reached from `parent`) in search order:
  // an entry, then (for a storage, stream or root) all below its right
  // sibling, its left sibling and its child, following only the links of
  // the tree. `visit` answers whether to stop, go on below the entry, or go
  // on without it.
  enum class Step { Stop, Descend, Skip };
  template <typename Visit>
  void Walk(int parent, int first, Visit&& visit) const;
  int ChildOf(int entry) const;
  std::string_view SearchFrom(int parent, int first, std::string_view name, std::string_view stopAt) const;
  void ListFrom(int parent, int first, std::string_view prefix, std::vector<CompoundEntry>& list,
                std::string_view stopAt) const;

  std::string_view data_;
  std::vector<Entry> entries_;
  std::vector<int> reachedFrom_;           // per entry; kNobody when unreached
  std::vector<std::uint32_t> miniStream_;  // sectors of the mini stream
  std::vector<std::uint32_t> miniFat_;     // sectors of the mini FAT
  bool hasMiniStream_ = false;
  std::uint32_t firstDifat_ = kEnd;
  std::uint32_t difatCount_ = 0;
  mutable bool missingMiniStream_ = false;
  // The streams read so far, by entry, and the stream that took each sector
  // and mini sector.
  mutable std::unordered_map<int, std::string> streams_;
  mutable std::vector<int> sectorTaker_;
  mutable std::vector<int> miniSectorTaker_;
  mutable std::uint64_t entriesVisited_ = 0;
  mutable std::uint64_t streamBytesRead_ = 0;
};

}  // namespace kelvaris
