/*
 * Composes the text shown when a file fails: the caller's message, the path, then a reason
 * sentence. Reasons come from errno codes, and the writing flag chooses between the read and the
 * write wordings. A recorded system text is turned back into its code by comparing it with
 * strerror, so both routes end in the same sentences.
 */
#include "app/file_texts.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace kelvaris {

namespace {

// "no such file" -> "No such file."
std::string AsSentence(std::string text) {
  while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n')) text.pop_back();
  // A text made only of dots, spaces and line breaks becomes empty and gets no full stop.
  if (text.empty()) return text;
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text + ".";
}

// The highest error number the system's texts are looked up for.
constexpr int kLastErrorCode = 200;

}  // namespace

std::string FileMessage(const std::string& text, const std::string& path, const std::string& reason) {
  std::string message = text + "\n" + path;
  if (!reason.empty()) message += "\n" + reason;
  return message;
}

std::string ReasonSentence(int code, bool writing) {
  switch (code) {
    // Code 0 gives no reason, so FileMessage adds no third line.
    case 0: return {};
    case ENOENT: return writing ? "Its folder does not exist." : "The file does not exist.";
    case EISDIR: return "It is a folder, not a file.";
    case ENOTDIR: return "A part of its path is not a folder.";
    case EACCES:
    case EPERM: return writing ? "You are not allowed to write there." : "You are not allowed to read it.";
    case EROFS: return "It lies on a disk that cannot be written.";
    case ENOSPC: return "The disk is full.";
    case EDQUOT: return "Your disk quota is used up.";
    case ENAMETOOLONG: return "Its name is too long.";
    case EMFILE:
    case ENFILE: return "Too many files are open.";
    case EIO: return "The disk reported an input or output error.";
    default: return AsSentence(std::strerror(code));
  }
}

std::string ReasonOfSystemText(const std::string& systemText, bool writing) {
  if (systemText.empty()) return {};
  // A text from another locale matches no code here and is only capitalised and given one full
  // stop.
  for (int code = 1; code <= kLastErrorCode; ++code)
    if (systemText == std::strerror(code)) return ReasonSentence(code, writing);
  return AsSentence(systemText);
}

}  // namespace kelvaris
