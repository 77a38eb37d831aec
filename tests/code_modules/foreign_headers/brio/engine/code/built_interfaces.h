#pragma once
// Stands in for the generated header of another Brio build: a module
// compiled with it is built against framework headers this library does not
// have, as a game built against another package would be.
#define BRIO_LIBRARY_VERSION "0.1.0"
#define BRIO_ENGINE_HEADERS_DIGEST "e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0"
#define BRIO_FRAMEWORK_HEADERS_DIGEST "f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0"
