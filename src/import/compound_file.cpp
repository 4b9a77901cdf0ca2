/*
 * Reads a compound-document container held in memory. The constructor loads the directory from its
 * sector chain, links the directory tree once from the root, and gathers the chains of the mini
 * stream and the mini FAT. Lookups then walk that tree, following only the links that the linking
 * pass recorded. A stream is read through the FAT or the mini FAT on its first request and its
 * bytes are cached by entry. Shared taker tables record which stream first claimed each sector and
 * mini sector, so a chain that reaches a claimed sector ends there.
 */
#include "import/compound_file.h"

#include <algorithm>

namespace kelvaris {

namespace {

constexpr std::size_t kHeaderDirectory = 48;
constexpr std::size_t kHeaderMiniFat = 60;
constexpr std::size_t kHeaderFirstDifat = 68;
constexpr std::size_t kHeaderDifatCount = 72;
constexpr std::size_t kHeaderDifat = 76;
constexpr std::uint32_t kHeaderDifatEntries = 109;
// A 512-byte sector holds 128 four-byte sector numbers, and a regular sector holds 8 mini sectors
// of 64 bytes.
constexpr std::uint32_t kFatEntriesPerSector = 128;
constexpr std::uint32_t kDifatEntriesPerSector = 127;  // the 128th links to the next
constexpr std::uint32_t kMiniPerSector = 8;

std::uint32_t Le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
         static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

// The header fills the first 512 bytes, so sector 0 begins at 512 and sector 3 begins at 2048.
std::uint64_t SectorOffset(std::uint32_t s) { return (static_cast<std::uint64_t>(s) + 1) * TCompoundFile::kSectorSize; }

bool StartsWith(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// Only these types have left, right and child links that are followed; an entry of any other type
// is a leaf of every walk.
bool HasSubtree(int type) { return type == cotStorage || type == cotStream || type == cotRoot; }

}  // namespace

TCompoundFile::TCompoundFile(std::string_view bytes) : data_(bytes) {
  // A file without a full header keeps no entries, so EntryCount is 0 and every lookup returns
  // early.
  if (data_.size() < kSectorSize) return;
  firstDifat_ = Read32(kHeaderFirstDifat);
  difatCount_ = Read32(kHeaderDifatCount);
  const std::uint32_t count = SectorCount();
  auto next = [this](std::uint32_t s) { return NextSector(s); };
  ReadDirectory(Chain(Read32(kHeaderDirectory), count, count, next));
  // With no directory entries the constructor stops here and leaves the taker tables empty;
  // ReadEntryStream never reaches them, because EntryCount is 0.
  if (entries_.empty()) return;
  LinkTree();
  sectorTaker_.assign(count, kNobody);

  // The mini stream is the root entry's stream; small streams live in it.
  const Entry& root = entries_[0];
  // A start number of 0x80000000 or above, which includes the end mark, turns negative here and
  // means that the root holds no mini stream.
  hasMiniStream_ = static_cast<std::int32_t>(root.start) >= 0;
  if (hasMiniStream_) {
    // Only as many sectors as the root's size needs are taken, rounded up: a size of 1000 gives 2
    // sectors.
    const std::uint64_t sectors = (static_cast<std::uint64_t>(root.size) + kSectorSize - 1) / kSectorSize;
    miniStream_ = Chain(root.start, count, sectors, next);
  }
  miniFat_ = Chain(Read32(kHeaderMiniFat), count, count, next);
  // Each mini stream sector holds 8 mini sectors, so 2 sectors give mini sector numbers 0 to 15;
  // ReadMini uses this size as its bound.
  miniSectorTaker_.assign(miniStream_.size() * kMiniPerSector, kNobody);
}

std::uint32_t TCompoundFile::SectorCount() const {
  // Sectors that begin inside the file; sector n begins at (n + 1) * 512.
  const std::uint64_t n = data_.size() / kSectorSize + (data_.size() % kSectorSize ? 1 : 0);
  // A 1536-byte file gives n = 3 and 2 sectors. A 1537-byte file gives 3 sectors, the last one cut
  // short. The cap keeps every valid number below the end mark.
  return n <= 1 ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(n - 1, kEnd - 1));
}

std::uint32_t TCompoundFile::Read32(std::uint64_t offset) const {
  // The test is written so that offset + 4 cannot overflow. A read past the end gives kEnd, which
  // every caller treats as no sector.
  if (offset > data_.size() || data_.size() - offset < 4) return kEnd;
  return Le32(data_.data() + offset);
}

// FAT sector k: the first 109 are named in the header, the others in the
// DIFAT sectors, 127 to a sector, each sector's last entry naming the next.
std::uint32_t TCompoundFile::FatSector(std::uint32_t k) const {
  if (k < kHeaderDifatEntries) return Read32(kHeaderDifat + 4ull * k);
  std::uint32_t j = k - kHeaderDifatEntries;
  if (difatCount_ == 0) return kEnd;
  if (difatCount_ == 1) {
    if (j >= kFatEntriesPerSector) return kEnd;
    return Read32(SectorOffset(firstDifat_) + 4ull * j);
  }
  std::uint32_t d = firstDifat_;
  // Each step moves to the next DIFAT sector through the link in slot 127 and takes 127 off j. For
  // k = 409, j = 300, and two steps leave j = 46 in the third DIFAT sector. The walk gives up at
  // difatCount_ sectors or at a number outside the file.
  for (std::uint32_t walked = 1; j >= kDifatEntriesPerSector; ++walked) {
    if (walked >= difatCount_ || d >= SectorCount()) return kEnd;
    d = Read32(SectorOffset(d) + 4ull * kDifatEntriesPerSector);
    j -= kDifatEntriesPerSector;
  }
  if (d >= SectorCount()) return kEnd;
  return Read32(SectorOffset(d) + 4ull * j);
}

std::uint32_t TCompoundFile::NextSector(std::uint32_t s) const {
  // Sector s has its entry at slot s % 128 of FAT sector s / 128: sector 300 is slot 44 of FAT
  // sector 2.
  const std::uint32_t fat = FatSector(s / kFatEntriesPerSector);
  if (fat >= SectorCount()) return kEnd;
  return Read32(SectorOffset(fat) + 4ull * (s % kFatEntriesPerSector));
}

std::uint32_t TCompoundFile::NextMiniSector(std::uint32_t m) const {
  const std::uint32_t k = m / kFatEntriesPerSector;
  // The mini FAT is itself a chain of regular sectors, indexed like the FAT: mini sector m is slot
  // m % 128 of the mini FAT's sector m / 128.
  if (k >= miniFat_.size()) return kEnd;
  return Read32(SectorOffset(miniFat_[k]) + 4ull * (m % kFatEntriesPerSector));
}

template <typename Next>
std::vector<std::uint32_t> TCompoundFile::Chain(std::uint32_t first, std::uint32_t count, std::uint64_t limit,
                                                Next&& next) {
  std::vector<std::uint32_t> chain;
  std::vector<bool> seen(count, false);
  // Any number of `count` or more ends the chain, which covers the end and free marks as well as
  // numbers past the file. `seen` ends a loop at its first repeat.
  for (std::uint32_t s = first; s < count && !seen[s] && chain.size() < limit; s = next(s)) {
    seen[s] = true;
    chain.push_back(s);
  }
  return chain;
}

void TCompoundFile::ReadDirectory(const std::vector<std::uint32_t>& sectors) {
  constexpr std::size_t perSector = kSectorSize / kEntrySize;
  entries_.reserve(sectors.size() * perSector);
  for (const std::uint32_t s : sectors) {
    for (std::size_t k = 0; k < perSector; ++k) {
      const std::uint64_t at = SectorOffset(s) + k * kEntrySize;
      Entry e;
      if (at <= data_.size() && data_.size() - at >= kEntrySize) {
        const char* p = data_.data() + at;
        // A name is up to 32 UTF-16 units and stops at the first zero unit. Each unit below 256
        // keeps its low byte, and any other unit becomes '?'.
        for (std::size_t c = 0; c < 32; ++c) {
          const unsigned u = static_cast<unsigned char>(p[2 * c]) | static_cast<unsigned char>(p[2 * c + 1]) << 8;
          if (u == 0) break;
          e.name += u < 32 && c == 0 ? '_' : u < 256 ? static_cast<char>(u) : '?';
        }
        // The fields sit at fixed byte offsets in the entry, and only the low 32 bits of the size
        // are read.
        e.type = static_cast<unsigned char>(p[66]);
        e.left = static_cast<std::int32_t>(Le32(p + 68));
        e.right = static_cast<std::int32_t>(Le32(p + 72));
        e.child = static_cast<std::int32_t>(Le32(p + 76));
        e.start = Le32(p + 116);
        e.size = Le32(p + 120);
      }
      // An entry the file cuts off keeps its place as an empty one, so
      // that later indices stay right.
      entries_.push_back(std::move(e));
    }
  }
}

int TCompoundFile::EntryType(int entry) const { return entry >= 0 && entry < EntryCount() ? entries_[entry].type : 0; }

// Only a storage, a stream or the root gives its child. The -1 for anything else makes Walk find
// nothing.
int TCompoundFile::ChildOf(int entry) const { return HasSubtree(EntryType(entry)) ? entries_[entry].child : -1; }

namespace {

// Where a walk of the directory started: the root is reached from outside.
constexpr int kOutside = -2;

}  // namespace

void TCompoundFile::LinkTree() {
  // A corrupt directory may link back to an entry already reached, or link
  // one entry from several; the first link that reaches an entry, walking
  // from the root in search order, is the one the tree keeps.
  reachedFrom_.assign(entries_.size(), kNobody);
  std::vector<bool> seen(entries_.size(), false);
  // Each stack item pairs the entry that linked to an entry with that entry. Right is pushed last
  // and so is popped first, the same order Walk uses, so the link that claims an entry is the one
  // Walk meets first.
  std::vector<std::pair<int, int>> stack{{kOutside, 0}};
  while (!stack.empty()) {
    const auto [from, i] = stack.back();
    stack.pop_back();
    // A link that is negative, out of range, or to an entry already claimed is dropped here.
    if (i < 0 || i >= EntryCount() || seen[i]) continue;
    seen[i] = true;
    reachedFrom_[i] = from;
    if (!HasSubtree(entries_[i].type)) continue;
    stack.emplace_back(i, entries_[i].child);
    stack.emplace_back(i, entries_[i].left);
    stack.emplace_back(i, entries_[i].right);
  }
}

template <typename Visit>
void TCompoundFile::Walk(int parent, int first, Visit&& visit) const {
  // Only the tree's own links are followed: every entry is visited once,
  // and a walk below an entry stays below it.
  auto owned = [this](int from, int to) { return to >= 0 && to < EntryCount() && reachedFrom_[to] == from; };
  // The first entry must have been claimed through `parent`: kOutside for the root, or the entry
  // whose child it is for FindStreamIn. Otherwise nothing is visited.
  if (!owned(parent, first)) return;
  std::vector<int> stack{first};
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    ++entriesVisited_;
    const Step step = visit(i, entries_[i]);
    if (step == Step::Stop) return;
    // Stop ends the whole walk at once, and Skip leaves out everything that is linked from this
    // entry.
    if (step == Step::Skip || !HasSubtree(entries_[i].type)) continue;
    const Entry& e = entries_[i];
    // Two links of one entry to the same entry lead there once, where the
    // right sibling link (searched first) would.
    if (owned(i, e.child) && e.child != e.left && e.child != e.right) stack.push_back(e.child);
    if (owned(i, e.left) && e.left != e.right) stack.push_back(e.left);
    // Pushed last, the right link is visited first, then the left link, then the child.
    if (owned(i, e.right)) stack.push_back(e.right);
  }
}

std::string TCompoundFile::ReadRegular(int entry, std::uint32_t start, std::uint32_t size) const {
  // A sector met before, by this stream (a loop) or by another one, ends
  // the stream.
  const std::uint32_t count = SectorCount();
  std::string out;
  // The loop also stops once `size` bytes are in, or when the chain leaves the file's sectors.
  // Because s < SectorCount(), each sector begins inside the file, so `at` never passes its end.
  for (std::uint32_t s = start; s < count && out.size() < size && sectorTaker_[s] == kNobody; s = NextSector(s)) {
    sectorTaker_[s] = entry;
    const std::uint64_t at = SectorOffset(s);
    const std::size_t want = std::min<std::size_t>(kSectorSize, size - out.size());
    // The last sector gives only what is left of `size`: a 1000-byte stream takes 512 bytes and
    // then 488. A sector that the file cuts short ends the stream with the bytes it has.
    const std::size_t have = std::min<std::size_t>(want, data_.size() - at);
    out.append(data_.data() + at, have);
    if (have < want) break;
  }
  return out;
}

std::string TCompoundFile::ReadMini(int entry, std::uint32_t start, std::uint32_t size) const {
  if (!hasMiniStream_) {
    // The flag is kept for the caller to report, and the stream reads as empty.
    missingMiniStream_ = true;
    return {};
  }
  const auto miniCount = static_cast<std::uint32_t>(miniSectorTaker_.size());
  std::string out;
  for (std::uint32_t m = start; m < miniCount && out.size() < size && miniSectorTaker_[m] == kNobody;
       m = NextMiniSector(m)) {
    miniSectorTaker_[m] = entry;
    // Mini sector m lies in mini stream sector m / 8, at (m % 8) * 64 bytes: m = 19 is 192 bytes
    // into the third mini stream sector.
    const std::uint64_t at = SectorOffset(miniStream_[m / kMiniPerSector]) + (m % kMiniPerSector) * kMiniSectorSize;
    const std::size_t want = std::min<std::size_t>(kMiniSectorSize, size - out.size());
    // The mini stream sector begins inside the file, but this mini sector's offset within it may
    // lie past the end of a file that is cut short.
    if (at >= data_.size()) break;
    const std::size_t have = std::min<std::size_t>(want, data_.size() - at);
    out.append(data_.data() + at, have);
    if (have < want) break;
  }
  return out;
}

std::string_view TCompoundFile::ReadEntryStream(int entry) const {
  if (entry < 0 || entry >= EntryCount()) return {};
  const Entry& e = entries_[entry];
  // An empty entry, including one that stands in for a cut-off directory slot, reads as empty
  // without touching any sector.
  if (e.size == 0) return {};
  const auto known = streams_.find(entry);
  // A repeated request gets the cached bytes, so the sectors this stream claimed do not stop a
  // second request for it.
  if (known != streams_.end()) return known->second;
  // Streams of 4096 bytes or more live in regular sectors, and smaller ones live in the mini
  // stream.
  std::string bytes = e.size >= kMiniStreamCutoff ? ReadRegular(entry, e.start, e.size) : ReadMini(entry, e.start, e.size);
  streamBytesRead_ += bytes.size();
  // An unordered_map keeps its elements in place when it grows, so views handed out earlier stay
  // valid.
  return streams_.emplace(entry, std::move(bytes)).first->second;
}

namespace {

bool Stops(std::string_view name, std::string_view stopAt) { return !stopAt.empty() && StartsWith(name, stopAt); }

}  // namespace

std::string_view TCompoundFile::SearchFrom(int parent, int first, std::string_view name,
                                           std::string_view stopAt) const {
  std::string_view found;
  Walk(parent, first, [&](int i, const Entry& e) {
    // An entry that matches stopAt is skipped before the name test, so it is never returned, even
    // when its name matches.
    if (Stops(e.name, stopAt)) return Step::Skip;
    if (!StartsWith(e.name, name)) return Step::Descend;
    // A match ends the search below it; an empty one lets it go on beside it.
    found = ReadEntryStream(i);
    return found.empty() ? Step::Skip : Step::Stop;
  });
  return found;
}

void TCompoundFile::ListFrom(int parent, int first, std::string_view prefix, std::vector<CompoundEntry>& list,
                             std::string_view stopAt) const {
  Walk(parent, first, [&](int i, const Entry& e) {
    if (Stops(e.name, stopAt)) return Step::Skip;
    if (StartsWith(e.name, prefix)) list.push_back({e.name, i});
    return Step::Descend;
  });
}

// The root is reached from outside, so the walk starts at entry 0 with kOutside as its parent.
std::string_view TCompoundFile::FindStream(std::string_view name) const { return SearchFrom(kOutside, 0, name, {}); }

std::string_view TCompoundFile::FindStreamIn(int entry, std::string_view name, std::string_view stopAt) const {
  // ChildOf gives -1 for an entry that cannot have children, and Walk then finds nothing.
  return SearchFrom(entry, ChildOf(entry), name, stopAt);
}

void TCompoundFile::ListEntries(std::string_view prefix, std::vector<CompoundEntry>& list) const {
  ListFrom(kOutside, 0, prefix, list, {});
}

void TCompoundFile::ListEntriesIn(int entry, std::string_view prefix, std::vector<CompoundEntry>& list,
                                  std::string_view stopAt) const {
  ListFrom(entry, ChildOf(entry), prefix, list, stopAt);
}

}  // namespace kelvaris
