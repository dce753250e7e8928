#pragma once
// An application with no host behind it, a document that leads its objects to it, and a
// temporary folder that stands for the plug-in library's folder.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app_base.h"
#include "document/container.h"
#include "document/document_services.h"

namespace app_test {

// A folder made for one test and removed with everything in it afterwards. Its path ends in '/'.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Every file and folder below, relative and sorted ("modules/lib.dll").
  std::vector<std::string> Listing() const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& contents);
std::string ReadFile(const std::string& path);
// Sets the file's last-write time to whole seconds since 1970.
void SetWriteTime(const std::string& path, std::int64_t seconds);
std::int64_t Seconds(std::int64_t seconds);  // in FileWriteTime's unit

class TestApp : public COrvantaAppBase {
 public:
  COrvantaDocBase* GetDocument() override { return nullptr; }
  void StopSound() override {}
  void RestartEngine() override {}
  void ToggleEngine() override {}

  // Empty: the registry's folder and the library that holds this code.
  std::string module_folder;
  std::string library_path;
  // Empty: no second folder for libraries.
  std::string user_module_folder;

 protected:
  std::string GetModuleFolder() const override {
    return module_folder.empty() ? COrvantaAppBase::GetModuleFolder() : module_folder;
  }
  std::string GetUserModuleFolder() const override { return user_module_folder; }
  std::string GetLibraryPath() const override {
    return library_path.empty() ? COrvantaAppBase::GetLibraryPath() : library_path;
  }
};

// Leads the document's objects to the application.
class TestDocument : public DocumentServices {
 public:
  explicit TestDocument(ApplicationServices& application) : application_(application) {}
  void SetModifiedFlag(bool) override {}
  void OpenWindow(CDocOb&, int, const std::string&, int) override {}
  ApplicationServices* GetApplication() const override { return &application_; }
  void UpdateAllViews(int, CDocOb*) override {}
  std::string GetIdText() const override { return "Test"; }

 private:
  ApplicationServices& application_;
};

// A root "Container" of the given name in the document, ready to be the engine's root.
std::unique_ptr<CContainer> MakeRoot(DocumentServices& document, const std::string& name);
// A new module of the catalogue type as a child of the container.
CUG& AddModule(CContainer& container, const char* type, const std::string& name);
// A line from the module's first audio output to the other's first audio input.
void ConnectAudio(CUG& from, CUG& to);

}  // namespace app_test
