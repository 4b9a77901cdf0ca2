/*
 * Builds a compound-file image in memory from a tree of storages and streams so tests can read or
 * corrupt it. The Writer flattens the tree into directory entries, then Write packs small streams
 * into a mini stream, sizes the FAT and DIFAT, and assigns sectors in a fixed order before writing
 * every structure into one byte string. The returned CompoundImage keeps the sector lists, entry
 * paths and stream starts, so Put32, SetNext and SetMiniNext can patch chains afterwards.
 * SegmentRecord and XyRecord make stream payloads of raw numeric records.
 */
#include "synthetic_compound_file.h"

#include <cstring>
#include <utility>

namespace kelvaris::synth {

namespace {

// Sector s lies at byte (s + 1) * kSector, since the header fills the first 512 bytes; streams
// shorter than kCutoff go into the mini stream in kMini pieces.
constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kMini = 64;
constexpr std::uint32_t kCutoff = 4096;
constexpr std::uint32_t kFree = 0xFFFFFFFFu;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kFatMark = 0xFFFFFFFDu;
constexpr std::uint32_t kDifatMark = 0xFFFFFFFCu;

// Type 5 is the root, 1 a storage and 2 a stream in this writer; left, right and child are entry
// indices with -1 for none, and content points into the caller's tree, which must outlive Write.
struct DirEntry {
  std::string name;
  int type = 0;
  std::int32_t left = -1, right = -1, child = -1;
  std::uint32_t start = kEndOfChain;
  std::uint32_t size = 0;
  const std::string* content = nullptr;
};

// Rounds up, for example Ceil(100, 64) = 2 and Ceil(0, d) = 0.
std::uint32_t Ceil(std::uint64_t n, std::uint32_t d) { return static_cast<std::uint32_t>((n + d - 1) / d); }

// Writes the low `bytes` bytes of v least significant first, with no bounds check on b.
void PutLe(std::string& b, std::size_t at, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

class Writer {
 public:
  explicit Writer(const CompoundNode& root) {
    entries_.push_back({"Root Entry", 5});
    image_.paths.push_back("Root Entry");
    AddChildren(0, root, "");
  }

  CompoundImage Write(const CompoundOptions& options);

 private:
  // A balanced tree of the siblings lo..hi; returns its top entry.
  std::int32_t Link(const std::vector<int>& ids, int lo, int hi) {
    // hi is exclusive; for three siblings, ids[1] becomes the top with ids[0] on its left and
    // ids[2] on its right.
    if (lo >= hi) return -1;
    const int mid = (lo + hi) / 2;
    entries_[ids[mid]].left = Link(ids, lo, mid);
    entries_[ids[mid]].right = Link(ids, mid + 1, hi);
    return ids[mid];
  }

  // All children of a node get consecutive indices before any grandchild is added, and paths join
  // storage names with "/", so Stream "x" in Storage "A" is "A/x".
  void AddChildren(int parent, const CompoundNode& node, const std::string& path) {
    std::vector<int> ids;
    for (const CompoundNode& child : node.children) {
      ids.push_back(static_cast<int>(entries_.size()));
      DirEntry e{child.name, child.storage ? 1 : 2};
      if (!child.storage) {
        e.size = static_cast<std::uint32_t>(child.content.size());
        e.content = &child.content;
      }
      entries_.push_back(e);
      image_.paths.push_back(path + child.name);
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
      if (node.children[i].storage) AddChildren(ids[i], node.children[i], path + node.children[i].name + "/");
    // Set after the recursion; a node with no children gets -1.
    entries_[parent].child = Link(ids, 0, static_cast<int>(ids.size()));
  }

  std::vector<DirEntry> entries_;
  CompoundImage image_;
};

CompoundImage Writer::Write(const CompoundOptions& options) {
  // The mini stream: small streams one after another in 64-byte pieces.
  std::string mini;
  std::vector<std::uint32_t> miniFat;
  for (DirEntry& e : entries_) {
    // Empty streams keep start kEndOfChain, and streams of kCutoff bytes or more go to regular
    // sectors instead.
    if (e.type != 2 || e.size == 0 || e.size >= kCutoff) continue;
    const std::uint32_t first = static_cast<std::uint32_t>(mini.size() / kMini);
    const std::uint32_t pieces = Ceil(e.size, kMini);
    e.start = first;
    // For a 100-byte stream in an empty mini stream: first = 0, pieces = 2, the mini FAT gains [1,
    // kEndOfChain] and mini is padded to 128 bytes.
    for (std::uint32_t k = 0; k < pieces; ++k) miniFat.push_back(k + 1 < pieces ? first + k + 1 : kEndOfChain);
    mini += *e.content;
    mini.resize(static_cast<std::size_t>(first + pieces) * kMini, '\0');
  }

  // A sector holds 4 directory entries of 128 bytes, or 128 FAT or mini FAT entries of 4 bytes.
  const std::uint32_t dirSectors = Ceil(entries_.size(), 4);
  const std::uint32_t miniFatSectors = Ceil(miniFat.size(), 128);
  const std::uint32_t miniSectors = Ceil(mini.size(), kSector);
  std::uint32_t regularSectors = 0;
  for (const DirEntry& e : entries_)
    if (e.type == 2 && e.size >= kCutoff) regularSectors += Ceil(e.size, kSector);
  const std::uint64_t others = dirSectors + miniFatSectors + miniSectors + options.padSectors + regularSectors;
  std::uint32_t fatCount = 1, difatCount = 0;
  // Finds the smallest FAT that can map every sector including its own and the DIFAT's; the header
  // lists 109 FAT sectors and each DIFAT sector 127 more. With others = 200, one FAT sector fails
  // (128 < 202) and two suffice (256 >= 202).
  for (;;) {
    difatCount = fatCount > 109 ? Ceil(fatCount - 109, 127) : 0;
    if (static_cast<std::uint64_t>(fatCount) * 128 >= others + fatCount + difatCount) break;
    ++fatCount;
  }
  const std::uint32_t total = static_cast<std::uint32_t>(others) + fatCount + difatCount;
  std::vector<std::uint32_t> fat(static_cast<std::size_t>(fatCount) * 128, kFree);
  std::uint32_t next = 0;
  // Allocates n consecutive sectors from next; a nonzero mark is stored for each of them,
  // otherwise they are chained to one another and end in kEndOfChain; n = 0 returns kEndOfChain.
  auto take = [&](std::uint32_t n, std::uint32_t mark, std::vector<std::uint32_t>* list) {
    const std::uint32_t first = next;
    for (std::uint32_t k = 0; k < n; ++k) {
      fat[next] = mark ? mark : (k + 1 < n ? next + 1 : kEndOfChain);
      if (list) list->push_back(next);
      ++next;
    }
    return n ? first : kEndOfChain;
  };
  // FAT sectors come first, so FAT sector numbering starts at 0, followed by DIFAT, directory,
  // mini FAT, mini stream, padding and large streams.
  take(fatCount, kFatMark, &image_.fatSectors);
  take(difatCount, kDifatMark, &image_.difatSectors);
  take(dirSectors, 0, &image_.directorySectors);
  image_.miniFatStart = take(miniFatSectors, 0, nullptr);
  const std::uint32_t miniStart = take(miniSectors, 0, nullptr);
  // Padding sectors are counted in total and exist in the bytes, but their FAT entries stay kFree.
  next += options.padSectors;  // left free
  for (DirEntry& e : entries_)
    if (e.type == 2 && e.size >= kCutoff) e.start = take(Ceil(e.size, kSector), 0, nullptr);
  // The root entry's start and size describe the mini stream itself.
  entries_[0].start = miniSectors ? miniStart : kEndOfChain;
  entries_[0].size = static_cast<std::uint32_t>(mini.size());

  std::string& b = image_.bytes;
  // One extra sector for the header; everything not written later stays zero.
  b.assign(static_cast<std::size_t>(total + 1) * kSector, '\0');
  const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(b.data(), signature, 8);
  PutLe(b, 24, 0x3E, 2);
  PutLe(b, 26, 3, 2);
  PutLe(b, 28, 0xFFFE, 2);
  PutLe(b, 30, 9, 2);
  PutLe(b, 32, 6, 2);
  PutLe(b, 44, fatCount, 4);
  // There is always at least one directory sector, because the root entry is always present.
  PutLe(b, 48, image_.directorySectors[0], 4);
  PutLe(b, 56, kCutoff, 4);
  PutLe(b, 60, image_.miniFatStart, 4);
  PutLe(b, 64, miniFatSectors, 4);
  PutLe(b, 68, difatCount ? image_.difatSectors[0] : kEndOfChain, 4);
  PutLe(b, 72, difatCount, 4);
  // Header slots beyond fatCount hold kFree.
  for (std::uint32_t k = 0; k < 109; ++k) PutLe(b, 76 + 4 * k, k < fatCount ? image_.fatSectors[k] : kFree, 4);
  // Each DIFAT sector carries 127 FAT sector numbers and links to the next DIFAT sector in its
  // last 4 bytes; with fatCount = 110, the one DIFAT sector holds fatSectors[109] in its first
  // slot.
  for (std::uint32_t d = 0; d < difatCount; ++d) {
    const std::size_t at = static_cast<std::size_t>(image_.difatSectors[d] + 1) * kSector;
    for (std::uint32_t k = 0; k < 127; ++k) {
      const std::uint32_t f = 109 + d * 127 + k;
      PutLe(b, at + 4 * k, f < fatCount ? image_.fatSectors[f] : kFree, 4);
    }
    PutLe(b, at + 508, d + 1 < difatCount ? image_.difatSectors[d + 1] : kEndOfChain, 4);
  }
  for (std::size_t s = 0; s < fat.size(); ++s)
    PutLe(b, static_cast<std::size_t>(image_.fatSectors[s / 128] + 1) * kSector + 4 * (s % 128), fat[s], 4);
  for (std::size_t m = 0; m < miniFat.size(); ++m)
    PutLe(b, static_cast<std::size_t>(image_.miniFatStart + m / 128 + 1) * kSector + 4 * (m % 128), miniFat[m], 4);
  for (std::uint32_t k = 0; k < miniSectors; ++k) {
    // Clamps the copy of the last sector, since mini is padded only to 64 bytes.
    const std::size_t n = std::min<std::size_t>(kSector, mini.size() - static_cast<std::size_t>(k) * kSector);
    std::memcpy(b.data() + static_cast<std::size_t>(miniStart + k + 1) * kSector, mini.data() + k * kSector, n);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const DirEntry& e = entries_[i];
    image_.starts.push_back(e.start);
    const std::size_t at = image_.EntryOffset(static_cast<int>(i));
    // Names are cut to 31 characters and written as 2-byte units, one per byte of the name.
    for (std::size_t c = 0; c < e.name.size() && c < 31; ++c)
      PutLe(b, at + 2 * c, static_cast<unsigned char>(e.name[c]), 2);
    // The length counts a 2-byte terminator, so "Root Entry" gives 2 * (10 + 1) = 22.
    PutLe(b, at + 64, 2 * (std::min<std::size_t>(e.name.size(), 31) + 1), 2);
    b[at + 66] = static_cast<char>(e.type);
    b[at + 67] = 1;
    // A -1 link becomes 0xFFFFFFFF, the same value as kFree.
    PutLe(b, at + 68, static_cast<std::uint32_t>(e.left), 4);
    PutLe(b, at + 72, static_cast<std::uint32_t>(e.right), 4);
    PutLe(b, at + 76, static_cast<std::uint32_t>(e.child), 4);
    PutLe(b, at + 116, e.start, 4);
    PutLe(b, at + 120, e.size, 4);
    // A large stream fills the consecutive sectors take gave it.
    if (e.type == 2 && e.size >= kCutoff)
      std::memcpy(b.data() + static_cast<std::size_t>(e.start + 1) * kSector, e.content->data(), e.size);
  }
  // Unused entries of the last directory sector point nowhere.
  for (std::size_t i = entries_.size(); i < static_cast<std::size_t>(dirSectors) * 4; ++i)
    for (int k = 0; k < 3; ++k) PutLe(b, image_.EntryOffset(static_cast<int>(i)) + 68 + 4 * k, kFree, 4);
  // Moving image_ out leaves the Writer spent, so each Writer serves one Write, as CompoundFile
  // uses it.
  return std::move(image_);
}

}  // namespace

CompoundNode Stream(std::string name, std::string content) {
  CompoundNode n;
  n.name = std::move(name);
  n.content = std::move(content);
  return n;
}

CompoundNode Storage(std::string name, std::vector<CompoundNode> children) {
  CompoundNode n;
  n.name = std::move(name);
  n.storage = true;
  n.children = std::move(children);
  return n;
}

// Linear search returning the first match or -1; the index equals the directory entry index,
// because paths was filled alongside entries_.
int CompoundImage::Entry(const std::string& path) const {
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (paths[i] == path) return static_cast<int>(i);
  return -1;
}

// Entry 5 lies in directorySectors[1] at slot 1, 128 bytes into that sector; entry must be below
// four times the number of directory sectors.
std::size_t CompoundImage::EntryOffset(int entry) const {
  return static_cast<std::size_t>(directorySectors[entry / 4] + 1) * kSector +
         static_cast<std::size_t>(entry % 4) * 128;
}

void CompoundImage::Put32(std::size_t offset, std::uint32_t value) { PutLe(bytes, offset, value, 4); }

// Changes only the FAT in bytes, letting a test break or redirect a chain.
void CompoundImage::SetNext(std::uint32_t s, std::uint32_t next) {
  Put32(static_cast<std::size_t>(fatSectors[s / 128] + 1) * kSector + 4 * (s % 128), next);
}

// Relies on take giving the mini FAT consecutive sectors from miniFatStart.
void CompoundImage::SetMiniNext(std::uint32_t m, std::uint32_t next) {
  // The mini FAT lies in consecutive sectors from its start.
  Put32(static_cast<std::size_t>(miniFatStart + m / 128 + 1) * kSector + 4 * (m % 128), next);
}

CompoundImage CompoundFile(const CompoundNode& root, const CompoundOptions& options) {
  return Writer(root).Write(options);
}

// Start and step are copied as raw doubles at bytes 8 and 16, the count goes at 40 and the floats
// from 44; three responses give 56 bytes.
std::string SegmentRecord(double start, double step, const std::vector<float>& responses) {
  std::string r(44 + 4 * responses.size(), '\0');
  std::memcpy(r.data() + 8, &start, 8);
  std::memcpy(r.data() + 16, &step, 8);
  PutLe(r, 40, responses.size(), 4);
  if (!responses.empty()) std::memcpy(r.data() + 44, responses.data(), 4 * responses.size());
  return r;
}

// The count at byte 8 is the number of times; the response floats follow the time floats whatever
// their number.
std::string XyRecord(const std::vector<float>& times, const std::vector<float>& responses) {
  std::string r(12 + 4 * times.size() + 4 * responses.size(), '\0');
  PutLe(r, 8, times.size(), 4);
  if (!times.empty()) std::memcpy(r.data() + 12, times.data(), 4 * times.size());
  if (!responses.empty()) std::memcpy(r.data() + 12 + 4 * times.size(), responses.data(), 4 * responses.size());
  return r;
}

}  // namespace kelvaris::synth
