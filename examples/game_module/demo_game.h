#pragma once
// The demo game module's one entry point: starts its service.
extern "C" void DemoGameStart();
// Frames the demo service has seen so far.
extern "C" int DemoGameFrames();
