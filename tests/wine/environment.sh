# Sourced, not run: `wine_environment PREFIX` sets what every Wine run of
# the project's uses: a 32-bit prefix (64-bit, the programs running under
# WoW64, with QIRO_WINE_ARCH=win64), no debug output, and no menu entries,
# file associations, Mono or Gecko, so that nothing outside the prefix is
# touched and no run waits for an installer.
wine_environment() {
  export WINEPREFIX="$1" WINEARCH="${QIRO_WINE_ARCH:-win32}" WINEDEBUG=-all
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
}
