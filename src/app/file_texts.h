// The texts that tell the user why a file could not be read or written:
// the program's own message, the file's path on a line of its own, and the
// reason as a sentence ("It is a folder, not a file.").
#pragma once

#include <string>

namespace kelvaris {

// `text`, then the path, then the reason when there is one, each on its own
// line.
std::string FileMessage(const std::string& text, const std::string& path, const std::string& reason = {});

// The reason for the system's error `code` as a sentence; `writing` says
// whether the file was opened to be written.
std::string ReasonSentence(int code, bool writing);

// The same for the system's own text of an error (as the readers record
// it); a text that names no known error is made into a sentence as it is.
std::string ReasonOfSystemText(const std::string& systemText, bool writing);

}  // namespace kelvaris
