#pragma once
// What the demo media ship as the data-access setup program "setup.exe": a
// shell script that records how it was started (its working folder and
// arguments, one line per run) in "setup-ran.txt" in its working folder,
// or in the file $ZEB_SETUP_RECORD names.
inline constexpr char kSetupStandIn[] = R"script(#!/bin/sh
# Stand-in for the data-access setup of the Zebrano demo media.
record=${ZEB_SETUP_RECORD:-setup-ran.txt}
printf 'folder=%s args=%s\n' "$(pwd -P)" "$*" >> "$record"
)script";
