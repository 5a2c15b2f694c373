#pragma once

// The caption of the dialog's message boxes.
inline constexpr const char* kMessageCaption = "Tallora OFX Investment Analyzer";
