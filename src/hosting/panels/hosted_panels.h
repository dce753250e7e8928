#pragma once
// Puts the hosted plug-ins' panels and program boxes on the panel: the plug-in installs these
// hooks of the "VST Plugin" module where it installs its visual factory.

void InstallHostedPluginPanels();
