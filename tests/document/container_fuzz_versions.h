// The document versions that the container fuzzer's first input byte picks from: the gates of
// the container, its lines and plugs, and the modules and objects they hold.
#pragma once

#include "document/document_version.h"

namespace document_test {

inline constexpr int kContainerFuzzVersions[] = {7,  8,  9,  10, 27, 35, 36,    37,    44,    45,    47, 48,
                                                 49, 50, 58, 59, 79, 94811, 94950, 94951, 94962, 95162,
                                                 kCurrentDocumentVersion};

}  // namespace document_test
