#pragma once

class Dialogs;
class SystemRegistry;

// Starts the system-information tool the registry names, or says that none is there.
void startSystemInfo(const SystemRegistry &registry, Dialogs &dialogs);
