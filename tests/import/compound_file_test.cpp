/*
 * Tests TCompoundFile, which reads a compound file image held in a string: its directory entries,
 * and the streams they name as chains of 512-byte sectors or of mini sectors. Each test builds an
 * image with the synth helpers, often damages a header or directory field of a copy through Put32,
 * SetNext or SetMiniNext, then opens a fresh TCompoundFile on the bytes and checks FindStream,
 * FindStreamIn, ListEntries and ListEntriesIn. The counters EntriesVisited and StreamBytesRead
 * show that shared or looping links are followed once and that a stream already read is kept, not
 * read again.
 */
#include "import/compound_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "synthetic_compound_file.h"

namespace kelvaris {
namespace {

using synth::Storage;
using synth::Stream;

// Without the i / 251 term the bytes would repeat every 256, so two sectors 512 bytes apart would
// be equal and a sector read from the wrong place could still match; the term and the seed make
// each position and each stream differ.
std::string Pattern(std::size_t n, int seed = 0) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
  return s;
}

// Curve 1's 300-byte Segment falls below the 4096-byte cut-off and so lives in the mini stream,
// curve 2's 5000-byte one in regular sectors; each Keywords name begins with the byte 0x03.
synth::CompoundNode Tree() {
  return Storage(
      "", {Stream("Environment", "ProcessingUnit=T200\n"),
           Storage("_Cycle 1",
                   {Stream("EventLog", "one"),
                    Storage("_Curve 1", {Stream("\x03Keywords", "Fc=1\n"), Stream("Labels", "first"),
                                         Stream("Segment 1", Pattern(300))}),
                    Storage("_Curve 2", {Stream("\x03Keywords", "Fc=2\n"), Stream("Segment 1", Pattern(5000, 1))})}),
           Storage("_Cycle 2", {Stream("EventLog", "two"), Stream("Labels", "second")})});
}

// Names of the listed entries in listing order, so they can be sorted and compared as a whole.
std::vector<std::string> Names(const std::vector<CompoundEntry>& list) {
  std::vector<std::string> names;
  for (const auto& e : list) names.push_back(e.name);
  return names;
}

TEST(CompoundFile, FindsStreamsByPrefixBelowTheGivenEntry) {
  const synth::CompoundImage image = synth::CompoundFile(Tree());
  const TCompoundFile file(image.bytes);
  // Names match by prefix, so "Environ" finds "Environment"; a name that matches nothing gives an
  // empty string, the same as an empty stream would.
  EXPECT_EQ(file.FindStream("Environ"), "ProcessingUnit=T200\n");
  EXPECT_EQ(file.FindStream("Missing"), "");

  // image.Entry turns a slash-separated path into the directory index that FindStreamIn and
  // ListEntriesIn take.
  const int curve1 = image.Entry("_Cycle 1/_Curve 1");
  const int curve2 = image.Entry("_Cycle 1/_Curve 2");
  const int cycle2 = image.Entry("_Cycle 2");
  // A control character that begins a name is read as "_".
  EXPECT_EQ(file.FindStreamIn(curve1, "_Keywords"), "Fc=1\n");
  EXPECT_EQ(file.FindStreamIn(curve2, "_Keywords"), "Fc=2\n");
  EXPECT_EQ(file.FindStreamIn(curve1, "Segment"), Pattern(300)) << "a mini stream";
  EXPECT_EQ(file.FindStreamIn(curve2, "Segment"), Pattern(5000, 1)) << "regular sectors";
  // Only what lies below the entry: curve 2 has no labels, cycle 2 does.
  EXPECT_EQ(file.FindStreamIn(curve2, "Labels"), "");
  EXPECT_EQ(file.FindStreamIn(cycle2, "Labels"), "second");
  EXPECT_EQ(file.FindStreamIn(image.Entry("_Cycle 1/EventLog"), "Labels"), "") << "a stream has no entries below";
  // An index past the last entry gives an empty result instead of being read.
  EXPECT_EQ(file.FindStreamIn(file.EntryCount() + 3, "Labels"), "");

  std::vector<CompoundEntry> curves;
  // ListEntries searches the whole directory and appends each match, with its name and its index,
  // to the vector.
  file.ListEntries("_Curve", curves);
  ASSERT_EQ(curves.size(), 2u);
  // Both curves lie under "_Cycle 1/", whose nine characters substr(9) drops, so each listed index
  // must lead back to the path of an entry with that name.
  for (const auto& c : curves) EXPECT_EQ(image.paths[c.index].substr(9), c.name);
  std::vector<CompoundEntry> below;
  // An empty prefix matches every entry below cycle 2; the test does not fix their order, hence
  // the sort.
  file.ListEntriesIn(cycle2, "", below);
  std::vector<std::string> names = Names(below);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"EventLog", "Labels"}));
}

// Streams below 4096 bytes live in the mini stream; from 4096 on in
// regular sectors. Taking the mini stream away shows which is which.
TEST(CompoundFile, TheCutOffBetweenMiniAndRegularStreams) {
  struct Case {
    const char* name;
    std::size_t size;
    bool mini;
  };
  // D at 4095 is the largest size kept in the mini stream and E at 4096 the smallest in regular
  // sectors; B and C sit at one 64-byte mini sector and just over it.
  const Case cases[] = {{"A", 1, true},     {"B", 64, true},    {"C", 65, true},   {"D", 4095, true},
                        {"E", 4096, false}, {"F", 4097, false}, {"G", 9000, false}};
  std::vector<synth::CompoundNode> streams;
  // Seeding by size gives every stream different bytes, so a stream read from another's sectors
  // would not compare equal.
  for (const Case& c : cases) streams.push_back(Stream(c.name, Pattern(c.size, static_cast<int>(c.size))));
  synth::CompoundImage image = synth::CompoundFile(Storage("", streams));
  {
    const TCompoundFile file(image.bytes);
    for (const Case& c : cases) EXPECT_EQ(file.FindStream(c.name), Pattern(c.size, static_cast<int>(c.size))) << c.name;
    EXPECT_FALSE(file.MissingMiniStream());
  }
  image.Put32(image.EntryOffset(0) + 116, 0xFFFFFFFEu);  // the root names no mini stream
  const TCompoundFile file(image.bytes);
  // With the mini stream gone only the streams of 4096 bytes or more are still found; every
  // smaller one comes back empty.
  for (const Case& c : cases) EXPECT_EQ(file.FindStream(c.name).empty(), c.mini) << c.name;
  EXPECT_TRUE(file.MissingMiniStream());
}

// Beyond 109 FAT sectors the header's list is continued in DIFAT sectors,
// each naming 127 FAT sectors and the next DIFAT sector.
TEST(CompoundFile, FatSectorsNamedByOneOrSeveralDifatSectors) {
  struct Case {
    std::uint32_t pad;
    std::size_t difatSectors;
  };
  // A 512-byte FAT sector maps 128 sectors and the header lists 109 FAT sectors: padding of 109 *
  // 128 sectors needs more than 109 and so one DIFAT sector, while 240 * 128 needs more than 236,
  // the header's 109 plus one DIFAT sector's 127, and so a second.
  for (const Case c : {Case{0, 0}, Case{109 * 128, 1}, Case{240 * 128, 2}}) {
    synth::CompoundOptions options;
    options.padSectors = c.pad;
    const synth::CompoundImage image =
        synth::CompoundFile(Storage("", {Stream("Big", Pattern(20000, 5)), Stream("Small", Pattern(700, 6))}), options);
    ASSERT_EQ(image.difatSectors.size(), c.difatSectors);
    const TCompoundFile file(image.bytes);
    EXPECT_EQ(file.FindStream("Big"), Pattern(20000, 5)) << c.difatSectors << " DIFAT sectors";
    EXPECT_EQ(file.FindStream("Small"), Pattern(700, 6)) << c.difatSectors << " DIFAT sectors";
  }
}

// A broken container gives what lies before the break and never reads
// outside the file or loops.
TEST(CompoundFile, BrokenChainsEndTheStream) {
  const std::string big = Pattern(5000, 7);
  const std::string small = Pattern(300, 8);
  // The expected byte counts below take Big's chain to run through consecutive sectors from s0 and
  // Small's through consecutive mini sectors from m0.
  const synth::CompoundImage good = synth::CompoundFile(Storage("", {Stream("Big", big), Stream("Small", small)}));
  const std::uint32_t s0 = good.starts[good.Entry("Big")];
  const std::uint32_t m0 = good.starts[good.Entry("Small")];
  struct Case {
    const char* what;
    std::function<void(synth::CompoundImage&)> breakIt;
    std::size_t bigBytes;
    std::size_t smallBytes;
  };
  // Big has ten 512-byte sectors: a link from s0 + 2 back to s0 stops after three (1536 bytes), a
  // link past the end after two (1024), a free mark after one (512). Small has five 64-byte mini
  // sectors: a loop after m0 + 1 leaves two (128), a jump to mini sector 4000 after m0 + 2 leaves
  // three (192).
  const Case cases[] = {
      {"a sector chain back to its start", [&](auto& i) { i.SetNext(s0 + 2, s0); }, 1536, 300},
      {"a chain to a sector past the end", [&](auto& i) { i.SetNext(s0 + 1, 0x00FFFFFFu); }, 1024, 300},
      {"a chain into the free marks", [&](auto& i) { i.SetNext(s0, 0xFFFFFFFFu); }, 512, 300},
      {"a mini chain that loops", [&](auto& i) { i.SetMiniNext(m0 + 1, m0); }, 5000, 128},
      {"a mini chain past the mini stream", [&](auto& i) { i.SetMiniNext(m0 + 2, 4000); }, 5000, 192},
      {"the file cut inside the big stream", [&](auto& i) { i.bytes.resize((s0 + 1) * 512 + 700); }, 700, 300},
      // Sectors still read one at a time; only the links are lost.
      {"the FAT sector named past the end", [&](auto& i) { i.Put32(76, 0x7FFFFFFFu); }, 512, 300},
  };
  // Sector n starts at byte (n + 1) * 512, after the header, so cutting the file at (s0 + 1) * 512
  // + 700 leaves exactly Big's first 700 bytes.
  for (const Case& c : cases) {
    // Each case damages its own copy of the good image, so no break carries into the next case.
    synth::CompoundImage image = good;
    c.breakIt(image);
    const TCompoundFile file(image.bytes);
    EXPECT_EQ(file.FindStream("Big"), big.substr(0, c.bigBytes)) << c.what;
    EXPECT_EQ(file.FindStream("Small"), small.substr(0, c.smallBytes)) << c.what;
  }
}

// The child link of a directory entry as the file holds it.
std::uint32_t ChildField(const synth::CompoundImage& image, int entry) {
  // Joins the four bytes at offset 76 least significant first; the top byte is widened to 32 bits
  // before its shift so it cannot land in the sign bit of an int.
  const auto* p = reinterpret_cast<const unsigned char*>(image.bytes.data() + image.EntryOffset(entry) + 76);
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// C cycles of K curves each, every curve with its own Segment.
synth::CompoundNode Cycles(int cycles, int curves) {
  // Each Segment is 100 bytes with a seed from its cycle and curve, so every one differs and each
  // one read adds 100 to StreamBytesRead.
  std::vector<synth::CompoundNode> top;
  for (int c = 1; c <= cycles; ++c) {
    std::vector<synth::CompoundNode> inCycle;
    for (int k = 1; k <= curves; ++k)
      inCycle.push_back(Storage("_Curve " + std::to_string(k),
                                {Stream("Labels", "Fc=1\n"), Stream("Segment 1", Pattern(100, c * 100 + k))}));
    top.push_back(Storage("_Cycle " + std::to_string(c), std::move(inCycle)));
  }
  return Storage("", std::move(top));
}

// A directory is a tree: an entry that several entries link to is below the
// first that reaches it, and the others hold nothing. So every entry is
// searched below one parent and every stream serves one curve. (Each cycle
// walking one shared chain of curves took minutes for a few hundred
// kilobytes; each curve copying one shared stream asked for gigabytes.)
TEST(CompoundFile, AnEntryLinkedFromManyBelongsToTheFirst) {
  // 20 cycles of 20 curves give 400 curves with one Segment each.
  constexpr int kCycles = 20, kCurves = 20;
  const synth::CompoundImage good = synth::CompoundFile(Cycles(kCycles, kCurves));
  auto cycle = [](int c) { return "_Cycle " + std::to_string(c); };
  auto curve = [&](int c, int k) { return cycle(c) + "/_Curve " + std::to_string(k); };
  struct Case {
    const char* what;
    std::function<void(synth::CompoundImage&)> share;
    std::size_t curves;    // listed below all the cycles
    std::size_t segments;  // found below all those curves
  };
  const Case cases[] = {
      {"a tree", [](auto&) {}, kCycles * kCurves, kCycles * kCurves},
      {"every cycle's child the first cycle's",
       [&](auto& i) {
         // Every later cycle is pointed at the first cycle's chain of curves; the first cycle
         // reaches it first and owns all 20, the others list none.
         const std::uint32_t first = ChildField(i, good.Entry(cycle(1)));
         for (int c = 2; c <= kCycles; ++c) i.Put32(i.EntryOffset(good.Entry(cycle(c))) + 76, first);
       },
       kCurves, kCurves},
      {"every curve's child the first curve's",
       [&](auto& i) {
         // Every curve but the first takes the first curve's child, so all 400 curves are still
         // listed, but only curve 1 of cycle 1 owns a Segment.
         const std::uint32_t first = ChildField(i, good.Entry(curve(1, 1)));
         for (int c = 1; c <= kCycles; ++c)
           for (int k = 1; k <= kCurves; ++k)
             if (c > 1 || k > 1) i.Put32(i.EntryOffset(good.Entry(curve(c, k))) + 76, first);
       },
       kCycles * kCurves, 1},
  };
  for (const Case& c : cases) {
    synth::CompoundImage image = good;
    c.share(image);
    const TCompoundFile file(image.bytes);
    std::vector<CompoundEntry> cycles, curves;
    file.ListEntries("_Cycle", cycles);
    ASSERT_EQ(cycles.size(), static_cast<std::size_t>(kCycles)) << c.what;
    // ListEntriesIn appends, so curves collects the curves of every cycle in turn.
    for (const CompoundEntry& e : cycles) file.ListEntriesIn(e.index, "_Curve", curves);
    std::size_t segments = 0;
    for (const CompoundEntry& e : curves) segments += !file.FindStreamIn(e.index, "Segment").empty();
    EXPECT_EQ(curves.size(), c.curves) << c.what;
    EXPECT_EQ(segments, c.segments) << c.what;
    // Each listing and search costs the entries below its own parent.
    EXPECT_LE(file.EntriesVisited(), 3u * static_cast<std::size_t>(file.EntryCount())) << c.what;
    // Each Segment found is 100 bytes, so reading each one once keeps the total within 100 bytes
    // per segment.
    EXPECT_LE(file.StreamBytesRead(), 100u * c.segments) << c.what;
  }
}

// Streams whose sector chains meet: a sector belongs to the first stream
// that reaches it, so what the streams hold together never exceeds the file.
TEST(CompoundFile, ASectorBelongsToTheFirstStreamThatReachesIt) {
  const std::string big = Pattern(5000, 3), big2 = Pattern(6000, 4);
  const std::string small = Pattern(300, 5), small2 = Pattern(200, 6);
  const synth::CompoundImage good = synth::CompoundFile(
      Storage("", {Stream("Long", big), Stream("Wide", big2), Stream("Short", small), Stream("Tiny", small2)}));
  auto start = [&](const char* name) { return good.starts[good.Entry(name)]; };
  auto startAt = [&](synth::CompoundImage& i, const char* name, std::uint32_t s) {
    // Offset 116 of a directory entry holds the stream's first sector, the field the cut-off test
    // clears on the root.
    i.Put32(i.EntryOffset(good.Entry(name)) + 116, s);
  };
  struct Case {
    const char* what;
    std::function<void(synth::CompoundImage&)> breakIt;
    std::size_t big2Bytes, small2Bytes;
  };
  // Wide started at Long's start gets nothing, since Long, read first, already owns that chain;
  // Wide's second sector linked to Long + 3 stops Wide at two sectors, 1024 bytes; Tiny started at
  // Short's start gets nothing either.
  const Case cases[] = {
      {"separate chains", [](auto&) {}, 6000, 200},
      {"a second stream starting where the first does", [&](auto& i) { startAt(i, "Wide", start("Long")); }, 0, 200},
      {"a chain running into another stream", [&](auto& i) { i.SetNext(start("Wide") + 1, start("Long") + 3); },
       1024, 200},
      {"a second small stream starting where the first does", [&](auto& i) { startAt(i, "Tiny", start("Short")); },
       6000, 0},
  };
  for (const Case& c : cases) {
    synth::CompoundImage image = good;
    c.breakIt(image);
    const TCompoundFile file(image.bytes);
    // Long and Short are read before Wide and Tiny, which makes them the first to reach any shared
    // sectors.
    EXPECT_TRUE(file.FindStream("Long") == big) << c.what;
    EXPECT_TRUE(file.FindStream("Short") == small) << c.what;
    EXPECT_EQ(file.FindStream("Wide").size(), c.big2Bytes) << c.what;
    EXPECT_TRUE(file.FindStream("Wide") == big2.substr(0, c.big2Bytes)) << c.what;
    EXPECT_EQ(file.FindStream("Tiny").size(), c.small2Bytes) << c.what;
    EXPECT_TRUE(file.FindStream("Tiny") == small2.substr(0, c.small2Bytes)) << c.what;
    EXPECT_TRUE(file.FindStream("Long") == big) << c.what << ": read once, kept";
    // Long and Short add 5000 and 300 bytes; the repeated reads of Wide, Tiny and Long add
    // nothing, so a second FindStream serves the copy kept from the first.
    EXPECT_EQ(file.StreamBytesRead(), 5300 + c.big2Bytes + c.small2Bytes) << c.what;
  }
}

TEST(CompoundFile, BrokenDirectoriesAreWalkedOnce) {
  const synth::CompoundImage good = synth::CompoundFile(Tree());
  const int cycle1 = good.Entry("_Cycle 1");
  const int curve1 = good.Entry("_Cycle 1/_Curve 1");
  const int curve2 = good.Entry("_Cycle 1/_Curve 2");
  struct Case {
    const char* what;
    std::function<void(synth::CompoundImage&)> breakIt;
    std::size_t curves;
  };
  // Offsets 76 and 72 of an entry hold its child and sibling links, offset 48 of the header the
  // first directory sector. A loop to curve 1 itself or back to the root still lists both curves
  // once; a child outside the directory, a directory past the file or a file of 300 bytes, below
  // one 512-byte header, lists none.
  const Case cases[] = {
      {"a child that is its own parent", [&](auto& i) { i.Put32(i.EntryOffset(curve1) + 76, curve1); }, 2},
      {"a sibling that leads back up", [&](auto& i) { i.Put32(i.EntryOffset(curve2) + 72, 0); }, 2},
      {"a child beyond the directory", [&](auto& i) { i.Put32(i.EntryOffset(cycle1) + 76, 100000); }, 0},
      {"a negative child", [&](auto& i) { i.Put32(i.EntryOffset(cycle1) + 76, 0x80000000u); }, 0},
      {"a directory past the end", [&](auto& i) { i.Put32(48, 0x00FFFFFFu); }, 0},
      {"a file shorter than its header", [&](auto& i) { i.bytes.resize(300); }, 0},
  };
  for (const Case& c : cases) {
    synth::CompoundImage image = good;
    c.breakIt(image);
    const TCompoundFile file(image.bytes);
    std::vector<CompoundEntry> curves;
    file.ListEntries("_Curve", curves);
    EXPECT_EQ(curves.size(), c.curves) << c.what;
    // The result is not checked; the search must cover the whole damaged directory and still
    // return.
    file.FindStream("Nothing by this name");
  }
}

}  // namespace
}  // namespace kelvaris
