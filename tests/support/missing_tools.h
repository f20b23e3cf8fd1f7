#pragma once

// What a test cannot run without: the commands of the lab that are not installed, each named
// with the Debian package that brings it (tests/support/tool_packages.txt).
#include <optional>
#include <string>
#include <vector>

// Why a test cannot run here, "Xvfb is not installed: install the Debian package xvfb
// (scripts/install-deps test installs it).", a sentence for each command missing; nothing where
// all are installed. A test skips with it at once rather than wait for a tool that cannot start.
std::optional<std::string> missing_tools(const std::vector<std::string>& commands);
