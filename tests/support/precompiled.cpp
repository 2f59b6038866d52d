// The translation unit that compiles the window tests' precompiled headers
// (QtTest, QtWidgets); each of those tests reuses them.
