// The plug-in's document: the project comes from the note embedded in the plug-in library or,
// without one, from the ".dat" file beside the library.
#pragma once

#include <string>

#include "app/doc_base.h"

class COrvantaDocVST : public COrvantaDocBase {
 public:
  explicit COrvantaDocVST(COrvantaAppBase* application) : COrvantaDocBase(application) {}

  // Deletes the root container; answers false.
  bool ReleaseContents() override;
  // Reads the project of the library at the path; answers whether a root container was read.
  // A missing ".dat" file is shown to the user and answers false; archive and file errors of a
  // damaged project pass to the caller.
  bool Load(const std::string& libraryPath);
};
