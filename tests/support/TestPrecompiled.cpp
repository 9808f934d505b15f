// The translation unit of the target that compiles QtTestChecks.h once into the precompiled
// header every test program reuses (tests/support/CMakeLists.txt); it holds no code.
