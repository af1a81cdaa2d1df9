// A package another one requires, kept out of the folder of the fixtures.
extern "C" __declspec(dllexport) int GoneValue() { return 7; }
