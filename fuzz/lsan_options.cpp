// The leak checker's suppressions of the tests (tests/lsan.supp) hold for the fuzz targets too: a
// library's known start-up leak would otherwise end every run with a report that is not ours.

extern "C" const char* __lsan_default_options() { return "suppressions=" ZV_LSAN_SUPPRESSIONS; }
