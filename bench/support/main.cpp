// The main() of every benchmark program: the table, then the ratios of the
// pairs that the program registered with BRIO_BENCH_COMPARE.
#include "support/ratio.h"

int main(int argc, char** argv) { return brio::bench::RunBenchmarks(argc, argv); }
