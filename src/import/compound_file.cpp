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
constexpr std::uint32_t kFatEntriesPerSector = 128;
constexpr std::uint32_t kDifatEntriesPerSector = 127;  // the 128th links to the next
constexpr std::uint32_t kMiniPerSector = 8;

std::uint32_t Le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(u[0]) | static_cast<std::uint32_t>(u[1]) << 8 |
         static_cast<std::uint32_t>(u[2]) << 16 | static_cast<std::uint32_t>(u[3]) << 24;
}

std::uint64_t SectorOffset(std::uint32_t s) { return (static_cast<std::uint64_t>(s) + 1) * TCompoundFile::kSectorSize; }

bool StartsWith(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

bool HasSubtree(int type) { return type == cotStorage || type == cotStream || type == cotRoot; }

}  // namespace

TCompoundFile::TCompoundFile(std::string_view bytes) : data_(bytes) {
  if (data_.size() < kSectorSize) return;
  firstDifat_ = Read32(kHeaderFirstDifat);
  difatCount_ = Read32(kHeaderDifatCount);
  const std::uint32_t count = SectorCount();
  auto next = [this](std::uint32_t s) { return NextSector(s); };
  ReadDirectory(Chain(Read32(kHeaderDirectory), count, count, next));
  if (entries_.empty()) return;

  // The mini stream is the root entry's stream; small streams live in it.
  const Entry& root = entries_[0];
  hasMiniStream_ = static_cast<std::int32_t>(root.start) >= 0;
  if (hasMiniStream_) {
    const std::uint64_t sectors = (static_cast<std::uint64_t>(root.size) + kSectorSize - 1) / kSectorSize;
    miniStream_ = Chain(root.start, count, sectors, next);
  }
  miniFat_ = Chain(Read32(kHeaderMiniFat), count, count, next);
}

std::uint32_t TCompoundFile::SectorCount() const {
  // Sectors that begin inside the file; sector n begins at (n + 1) * 512.
  const std::uint64_t n = data_.size() / kSectorSize + (data_.size() % kSectorSize ? 1 : 0);
  return n <= 1 ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(n - 1, kEnd - 1));
}

std::uint32_t TCompoundFile::Read32(std::uint64_t offset) const {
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
  for (std::uint32_t walked = 1; j >= kDifatEntriesPerSector; ++walked) {
    if (walked >= difatCount_ || d >= SectorCount()) return kEnd;
    d = Read32(SectorOffset(d) + 4ull * kDifatEntriesPerSector);
    j -= kDifatEntriesPerSector;
  }
  if (d >= SectorCount()) return kEnd;
  return Read32(SectorOffset(d) + 4ull * j);
}

std::uint32_t TCompoundFile::NextSector(std::uint32_t s) const {
  const std::uint32_t fat = FatSector(s / kFatEntriesPerSector);
  if (fat >= SectorCount()) return kEnd;
  return Read32(SectorOffset(fat) + 4ull * (s % kFatEntriesPerSector));
}

std::uint32_t TCompoundFile::NextMiniSector(std::uint32_t m) const {
  const std::uint32_t k = m / kFatEntriesPerSector;
  if (k >= miniFat_.size()) return kEnd;
  return Read32(SectorOffset(miniFat_[k]) + 4ull * (m % kFatEntriesPerSector));
}

template <typename Next>
std::vector<std::uint32_t> TCompoundFile::Chain(std::uint32_t first, std::uint32_t count, std::uint64_t limit,
                                                Next&& next) {
  std::vector<std::uint32_t> chain;
  std::vector<bool> seen(count, false);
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
        for (std::size_t c = 0; c < 32; ++c) {
          const unsigned u = static_cast<unsigned char>(p[2 * c]) | static_cast<unsigned char>(p[2 * c + 1]) << 8;
          if (u == 0) break;
          e.name += u < 32 && c == 0 ? '_' : u < 256 ? static_cast<char>(u) : '?';
        }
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

int TCompoundFile::ChildOf(int entry) const { return HasSubtree(EntryType(entry)) ? entries_[entry].child : -1; }

template <typename Visit>
void TCompoundFile::Walk(int first, Visit&& visit) const {
  // A corrupt directory may link back to an entry already visited; each
  // entry is visited once, and the stack never holds more than the tree.
  std::vector<bool> seen(entries_.size(), false);
  std::vector<int> stack{first};
  while (!stack.empty()) {
    const int i = stack.back();
    stack.pop_back();
    if (i < 0 || i >= EntryCount() || seen[i]) continue;
    seen[i] = true;
    const Step step = visit(i, entries_[i]);
    if (step == Step::Stop) return;
    if (step == Step::Skip || !HasSubtree(entries_[i].type)) continue;
    stack.push_back(entries_[i].child);
    stack.push_back(entries_[i].left);
    stack.push_back(entries_[i].right);
  }
}

std::string TCompoundFile::ReadRegular(std::uint32_t start, std::uint32_t size) const {
  const std::uint32_t count = SectorCount();
  const std::uint64_t pieces = (static_cast<std::uint64_t>(size) + kSectorSize - 1) / kSectorSize;
  const auto chain = Chain(start, count, pieces, [this](std::uint32_t s) { return NextSector(s); });
  std::string out;
  out.reserve(std::min<std::size_t>(size, chain.size() * kSectorSize));
  for (const std::uint32_t s : chain) {
    const std::uint64_t at = SectorOffset(s);
    const std::size_t want = std::min<std::size_t>(kSectorSize, size - out.size());
    const std::size_t have = std::min<std::size_t>(want, data_.size() - at);
    out.append(data_.data() + at, have);
    if (have < want) break;
  }
  return out;
}

std::string TCompoundFile::ReadMini(std::uint32_t start, std::uint32_t size) const {
  if (!hasMiniStream_) {
    missingMiniStream_ = true;
    return {};
  }
  const auto miniCount = static_cast<std::uint32_t>(miniStream_.size() * kMiniPerSector);
  const std::uint64_t pieces = (static_cast<std::uint64_t>(size) + kMiniSectorSize - 1) / kMiniSectorSize;
  const auto chain = Chain(start, miniCount, pieces, [this](std::uint32_t m) { return NextMiniSector(m); });
  std::string out;
  out.reserve(std::min<std::size_t>(size, chain.size() * kMiniSectorSize));
  for (const std::uint32_t m : chain) {
    const std::uint64_t at = SectorOffset(miniStream_[m / kMiniPerSector]) + (m % kMiniPerSector) * kMiniSectorSize;
    const std::size_t want = std::min<std::size_t>(kMiniSectorSize, size - out.size());
    if (at >= data_.size()) break;
    const std::size_t have = std::min<std::size_t>(want, data_.size() - at);
    out.append(data_.data() + at, have);
    if (have < want) break;
  }
  return out;
}

std::string TCompoundFile::ReadEntryStream(int entry) const {
  if (entry < 0 || entry >= EntryCount()) return {};
  const Entry& e = entries_[entry];
  if (e.size == 0) return {};
  return e.size >= kMiniStreamCutoff ? ReadRegular(e.start, e.size) : ReadMini(e.start, e.size);
}

std::string TCompoundFile::SearchFrom(int first, std::string_view name) const {
  std::string found;
  Walk(first, [&](int i, const Entry& e) {
    if (!StartsWith(e.name, name)) return Step::Descend;
    // A match ends the search below it; an empty one lets it go on beside it.
    found = ReadEntryStream(i);
    return found.empty() ? Step::Skip : Step::Stop;
  });
  return found;
}

void TCompoundFile::ListFrom(int first, std::string_view prefix, std::vector<CompoundEntry>& list) const {
  Walk(first, [&](int i, const Entry& e) {
    if (StartsWith(e.name, prefix)) list.push_back({e.name, i});
    return Step::Descend;
  });
}

std::string TCompoundFile::FindStream(std::string_view name) const { return SearchFrom(0, name); }

std::string TCompoundFile::FindStreamIn(int entry, std::string_view name) const {
  return SearchFrom(ChildOf(entry), name);
}

void TCompoundFile::ListEntries(std::string_view prefix, std::vector<CompoundEntry>& list) const {
  ListFrom(0, prefix, list);
}

void TCompoundFile::ListEntriesIn(int entry, std::string_view prefix, std::vector<CompoundEntry>& list) const {
  ListFrom(ChildOf(entry), prefix, list);
}

}  // namespace kelvaris
