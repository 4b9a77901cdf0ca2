#include "app/title_form.h"

#include <cstdlib>
#include <filesystem>

#include "import/file_bytes.h"
#include "platform/file_replace.h"

namespace kelvaris {

namespace {

// The recent lists a settings file holds; none when it cannot be read.
RecentLists ReadSettings(const std::string& path) {
  if (path.empty()) return {};
  const FileBytes file = ReadFileBytes(path, 1 << 20);
  return file.opened && !file.tooLarge ? ParseSettings(file.bytes) : RecentLists{};
}

}  // namespace

SettingsFiles DefaultSettingsFiles(const std::string& programFolder) {
  SettingsFiles files;
  files.formerPath = programFolder.empty() ? std::string() : programFolder + kSettingsFileName;
  // The base folder must be absolute; a relative one is ignored as if unset.
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && home[0] == '/') base = std::string(home) + "/.config";
  if (!base.empty()) files.path = base + "/Kelvaris/" + kSettingsFileName;
  return files;
}

TTitleForm::TTitleForm(WindowSystem& ws, std::string settingsPath, const std::string& formerSettingsPath)
    : ws_(ws), settingsPath_(std::move(settingsPath)) {
  Form.SetCaption("Kelvaris2");
  Form.SetWidth(320);
  Form.SetHeight(240);
  Recent = ReadSettings(settingsPath_);
  if (Recent.folders.empty() && Recent.files.empty()) {
    const RecentLists former = ReadSettings(formerSettingsPath);
    Recent.folders = former.folders;
    Recent.files = former.files;
  }
  // Before any file was read the dialogs open in the user's home folder.
  InitialFolder = Recent.folders.empty() ? ws.HomeFolder() : Recent.folders.front();
  SplashTimer = ws.CreateTimer();
  SplashTimer->OnTimer = [this] { SplashTimerTimer(); };
  SplashTimer->SetInterval(3000);
  SplashTimer->Start();
}

TTitleForm::~TTitleForm() {
  if (settingsPath_.empty()) return;
  // The configuration folder may not exist yet. An unwritable settings
  // file is skipped without a word at quitting; the old one stays whole.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(settingsPath_).parent_path(), ec);
  ReplaceFile(settingsPath_, FormatSettings(Recent));
}

void TTitleForm::SplashTimerTimer() {
  if (mainWindow_ && mainWindow_->Visible()) {
    SplashTimer->Stop();
    Form.SetVisible(false);
    return;
  }
  if (mainWindow_) mainWindow_->SetVisible(true);
  SplashTimer->SetInterval(500);
  SplashTimer->Start();
}

void TTitleForm::FillRecentMenu(Menu& menu) const {
  for (const auto& folder : Recent.folders) menu.Add(Menu::Item{folder, kFolderTag, true, false, ""});
  menu.Add(Menu::Item{"-", kSeparatorTag, true, false, ""});
  for (const auto& file : Recent.files) menu.Add(Menu::Item{file, kFileTag, true, false, ""});
}

}  // namespace kelvaris
