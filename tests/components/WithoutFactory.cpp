// A shared library that exports something, but not the component factory.
extern "C" int NotAComponentFactory() { return 0; }
