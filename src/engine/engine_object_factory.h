// Engine objects of catalogue types made by type name ("Float Adder", "VoiceMonitor"). The
// registry knows the types but links the engine, so the library that binds the engine's own
// types to the registry installs the registry's factory here when it loads.
#pragma once

#include <memory>
#include <string_view>

class ug_base;

using NamedEngineFactory = std::unique_ptr<ug_base> (*)(std::string_view type_name);

void SetNamedEngineFactory(NamedEngineFactory factory);
// Null when no factory is installed or no built type of that name has an engine object.
std::unique_ptr<ug_base> CreateEngineObjectByName(std::string_view type_name);
