// A file system whose new files run out of room after a set number of bytes,
// as a full disk would; everything else is the system's own. Installed for
// the lifetime of the object.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace testutil {

// Installs itself as the file system in the constructor. Only CreateExclusive behaves differently:
// each new file is wrapped in FullFile with its own budget of `room_` bytes, so files do not share
// one budget. Every other call goes straight to the system's file system.
class FailingFileSystem : public platform::FileSystem {
 public:
  explicit FailingFileSystem(size_t room) : room_(room) { platform::SetFileSystem(this); }
  // Passes null when the object ends, so the pointer given in the constructor does not outlive it.
  ~FailingFileSystem() override { platform::SetFileSystem(nullptr); }

  // A failed create returns null with `err` as the system set it. Files opened any other way are
  // never limited.
  std::unique_ptr<platform::File> CreateExclusive(const std::string& path, platform::IoErr* err) override {
    auto f = sys().CreateExclusive(path, err);
    if (!f) return nullptr;
    return std::make_unique<FullFile>(std::move(f), room_);
  }
  std::unique_ptr<platform::File> OpenRead(const std::string& p, platform::IoErr* e) override {
    return sys().OpenRead(p, e);
  }
  std::unique_ptr<platform::MappedFile> MapRead(const std::string& p, platform::IoErr* e) override {
    return sys().MapRead(p, e);
  }
  bool FileExists(const std::string& p) override { return sys().FileExists(p); }
  bool EntryExists(const std::string& p) override { return sys().EntryExists(p); }
  bool DirectoryExists(const std::string& p) override { return sys().DirectoryExists(p); }
  bool DeleteFile(const std::string& p) override { return sys().DeleteFile(p); }
  bool CreateFolders(const std::string& p) override { return sys().CreateFolders(p); }
  bool RemoveEmptyFolder(const std::string& p) override { return sys().RemoveEmptyFolder(p); }
  bool MoveReplace(const std::string& a, const std::string& b) override { return sys().MoveReplace(a, b); }
  bool MoveNoReplace(const std::string& a, const std::string& b, platform::IoErr* e) override {
    return sys().MoveNoReplace(a, b, e);
  }
  std::string ExecutablePath() override { return sys().ExecutablePath(); }
  std::vector<platform::FolderEntry> ListFolder(const std::string& f) override { return sys().ListFolder(f); }

 private:
  class FullFile : public platform::File {
   public:
    FullFile(std::unique_ptr<platform::File> f, size_t room) : f_(std::move(f)), room_(room) {}
    long long Read(void* d, size_t n) override { return f_->Read(d, n); }
    // Only Write spends the budget. A write of exactly the room left succeeds. With room 10,
    // writes of 4 and 6 succeed and leave 0. A further write of 1 then writes 0 bytes, sets
    // kNoSpace and returns false.
    bool Write(const void* s, size_t n) override {
      if (n > room_) {
        f_->Write(s, room_);  // what fits goes out, as on a real disk
        room_ = 0;
        // The inner write's result is ignored here: the call fails whatever part of the data went
        // out.
        error = platform::IoErr::kNoSpace;
        return false;
      }
      room_ -= n;
      return f_->Write(s, n);
    }
    long long ReadAt(uint64_t o, void* d, size_t n) override { return f_->ReadAt(o, d, n); }
    // WriteAt and Resize pass straight through and do not spend or check the budget.
    bool WriteAt(uint64_t o, const void* s, size_t n) override { return f_->WriteAt(o, s, n); }
    bool Resize(uint64_t size) override { return f_->Resize(size); }
    bool Sync() override { return f_->Sync(); }
    uint64_t Size() const override { return f_->Size(); }
    bool Close() override { return f_->Close(); }

   private:
    std::unique_ptr<platform::File> f_;
    size_t room_;
  };

  static platform::FileSystem& sys() { return platform::SystemFileSystem(); }
  // The byte budget each newly created file starts with.
  size_t room_;
};

}  // namespace testutil
