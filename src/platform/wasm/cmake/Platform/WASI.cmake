# WebAssembly System Interface: static libraries only, modules named .wasm.
include(Platform/Generic)
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)
