#pragma once
// The section that the host's bank chunk carries after the main container's programs: what the
// user set in the editor that those programs do not hold, one record for each module below the
// main container that keeps state of its own (CUG::KeepsSessionState: an inner container's
// program choice and names, a hosted plug-in's state, a sequencer's patterns). A patch without
// such modules adds nothing, so its chunk stays as it was; a chunk without the section reads as
// before.
//
// Layout, little-endian as the chunk: the magic "OVss" as a four-character code, the record
// count, then per record the module's key (its class name, a line feed, its name) as a string,
// the state's byte count and the bytes. A reader matches records as the chunk matches its
// parameters, so that a session survives changes to the patch: the nth record of a key goes to
// the nth module of that key that keeps state; when that one is missing, taken, or refuses the
// record, to the first of that key, from the first on, that is not taken and takes it. Records
// without such a module are skipped.

#include <cstdint>
#include <vector>

class CContainer;
namespace platform::archive {
class Archive;
}

namespace session_section {

void Append(CContainer& main, std::vector<std::uint8_t>& chunk);
// From the archive's position, after the main container's chunk. Damage within a record costs
// that record only; a section cut short raises the archive's exception.
void Read(CContainer& main, platform::archive::Archive& ar);

}  // namespace session_section
