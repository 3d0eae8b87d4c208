// A shared library without the engine's calls.
extern "C" int NotAnEngine() { return 0; }
