// The program's string table: the texts that string ids stand for.
#pragma once

#include <cstdint>
#include <string>

// The text of the id, at most 99 characters; empty when the table has no text for it.
std::string LoadProgramString(std::int32_t id);
