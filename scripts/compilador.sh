# Sourced by the build scripts: compilador BUILD_FOLDER picks clang for a
# build folder made now, when it is installed and CC/CXX name no other.
# clang compiles these sources in about two thirds of GCC's time, the test
# programs' unoptimised ones in near half. A folder keeps the compiler it
# was made with.
compilador() {
  if [ ! -f "$1/CMakeCache.txt" ] && [ -z "${CC:-}${CXX:-}" ] && command -v clang++ >/dev/null 2>&1; then
    export CC=clang CXX=clang++
  fi
}
