// ovdemo <out.ovp-or-dat>: writes the demo project, in the plain archive form that a plug-in
// reads from the ".dat" file beside it and that the packaging tool embeds.
#include <cstdio>
#include <exception>

#include "app/doc_base.h"
#include "demo_project.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ovdemo <out.ovp-or-dat>\n");
    return 2;
  }
  try {
    COrvantaDocBase document(nullptr);
    ovdemo::BuildDemoProject(document);
    ovdemo::WriteProject(document, argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ovdemo: %s\n", error.what());
    return 1;
  }
  return 0;
}
