#pragma once
// The section that the host's bank chunk carries after the main container's programs: what the
// user set in the editor that those programs do not hold, one record for each module below the
// main container that keeps state of its own (an inner container's program choice and names, a
// hosted plug-in's state; CUG_with_patches::GetSessionState). A patch without such modules adds
// nothing, so its chunk stays as it was; a chunk without the section reads as before.
//
// Layout, little-endian as the chunk: the magic "OVss" as a four-character code, the record
// count, then per record the module's key (its class name, a line feed, its name) as a string,
// the state's byte count and the bytes. A reader gives each record to the first module not yet
// given one, at or after the last one given, whose key is the same; records without such a
// module are skipped.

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
