// Resource identifiers of tovrin.exe, shared by the resource script and the Win32 code.
#pragma once

// The lowest icon identifier is the one that Explorer shows for the executable.
#define IDI_TOVRIN 1
