// A zip archive held in memory, read through minizip: members are located
// by exact name and read in pieces, never whole.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvaris {

class ZipArchive {
 public:
  explicit ZipArchive(std::string_view bytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  bool IsOpen() const { return zip_ != nullptr; }
  enum class Member { Opened, Missing, Damaged };
  // Opens the member of exactly this name (case counting).
  Member OpenMember(const char* name);
  // The size the open member inflates to, as the archive states it; its
  // reading never gives more.
  std::uint64_t MemberSize() const { return memberSize_; }
  // The next piece of the open member into `buffer`: its length, 0 at the
  // member's end, below 0 when the member is damaged.
  int ReadPiece(char* buffer, unsigned size);
  // Closes the member; false when what was read fails its checksum.
  bool CloseMember();

  // The archive's bytes as minizip's file functions see them.
  struct Memory {
    std::string_view bytes;
    std::uint64_t position = 0;
  };

 private:
  Memory memory_;
  void* zip_ = nullptr;
  bool memberOpen_ = false;
  std::uint64_t memberSize_ = 0;
};

}  // namespace kelvaris
