/*
 * Adapts minizip to an archive held in memory. The file functions handed to unzOpen2_64 read, tell
 * and seek within the Memory record that the ZipArchive owns, while writing, closing and error
 * reporting do nothing. The constructor opens the archive once. OpenMember closes any member still
 * open, locates the new one, records its stated inflated size and opens it; ReadPiece and
 * CloseMember then work on that single member. memberOpen_ tracks whether a member is open, so the
 * destructor closes only what is still open.
 */
#include "import/zip_archive.h"

#include <minizip/unzip.h>

#include <cstring>

namespace kelvaris {

namespace {

using Memory = ZipArchive::Memory;

// The file argument of unzOpen2_64 is the Memory record itself, and minizip passes it back as the
// stream to every other function; the mode is ignored.
voidpf OpenMemory(voidpf, const void* file, int) { return const_cast<void*>(file); }

uLong ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
  Memory& m = *static_cast<Memory*>(stream);
  if (m.position >= m.bytes.size()) return 0;
  const std::uint64_t left = m.bytes.size() - m.position;
  // Copies no more than what is left after the position: with 10 bytes at position 8, a request
  // for 5 gives 2 and leaves the position at 10.
  const uLong n = size < left ? size : static_cast<uLong>(left);
  std::memcpy(buffer, m.bytes.data() + m.position, n);
  m.position += n;
  return n;
}

// The archive is only read: any write reports 0 bytes written.
uLong WriteMemory(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellMemory(voidpf, voidpf stream) { return static_cast<Memory*>(stream)->position; }

long SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  Memory& m = *static_cast<Memory*>(stream);
  const std::uint64_t size = m.bytes.size();
  std::uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = m.position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = size; break;
    default: return -1;
  }
  // Offsets come from the archive itself: one past the end is refused.
  if (offset > size || base > size - offset) return -1;
  // The check above compares base against size - offset rather than adding, so a huge offset
  // cannot wrap. With a 100-byte archive at position 90, a SEEK_CUR of 10 reaches 100 and is
  // accepted, while 11 is refused.
  m.position = base + offset;
  return 0;
}

int CloseMemory(voidpf, voidpf) { return 0; }
int MemoryError(voidpf, voidpf) { return 0; }

}  // namespace

ZipArchive::ZipArchive(std::string_view bytes) : memory_{bytes, 0} {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenMemory;
  functions.zread_file = ReadMemory;
  functions.zwrite_file = WriteMemory;
  functions.ztell64_file = TellMemory;
  functions.zseek64_file = SeekMemory;
  functions.zclose_file = CloseMemory;
  functions.zerror_file = MemoryError;
  functions.opaque = nullptr;
  // The handle holds the address of memory_, which therefore has to stay where it is while the
  // archive is open. A null handle leaves IsOpen false, OpenMember returning Damaged and ReadPiece
  // returning -1.
  zip_ = unzOpen2_64(&memory_, &functions);
}

ZipArchive::~ZipArchive() {
  if (!zip_) return;
  if (memberOpen_) unzCloseCurrentFile(zip_);
  unzClose(zip_);
}

ZipArchive::Member ZipArchive::OpenMember(const char* name) {
  if (!zip_) return Member::Damaged;
  if (memberOpen_) CloseMember();
  // The 1 asks for a case-sensitive name comparison; end of list means no member has this name.
  const int found = unzLocateFile(zip_, name, 1);
  if (found == UNZ_END_OF_LIST_OF_FILE) return Member::Missing;
  if (found != UNZ_OK) return Member::Damaged;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return Member::Damaged;
  memberSize_ = info.uncompressed_size;
  // memberSize_ is set before the open is tried, so it holds the stated size even when opening
  // fails.
  memberOpen_ = unzOpenCurrentFile(zip_) == UNZ_OK;
  return memberOpen_ ? Member::Opened : Member::Damaged;
}

int ZipArchive::ReadPiece(char* buffer, unsigned size) {
  if (!memberOpen_) return -1;
  return unzReadCurrentFile(zip_, buffer, size);
}

bool ZipArchive::CloseMember() {
  if (!memberOpen_) return false;
  memberOpen_ = false;
  return unzCloseCurrentFile(zip_) == UNZ_OK;
}

}  // namespace kelvaris
