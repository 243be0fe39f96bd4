# Sourced, not run: `wine_environment PREFIX` sets what every Wine run of
# the project's uses: a 32-bit prefix, no debug output, and no menu entries,
# file associations, Mono or Gecko, so that nothing outside the prefix is
# touched and no run waits for an installer.
wine_environment() {
  export WINEPREFIX="$1" WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
}
