// The one-page report of a recording: what a plumber hands a customer. Drawn with cairo and
// pango only, so the window and vrx-cli make the same page (vrx-cli links no toolkit).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "recordings/Storage.h"

typedef struct _cairo cairo_t;

enum class ReportPaper { A4, Letter };

struct ReportOptions {
  ReportPaper paper = ReportPaper::A4;
  bool english = false;   // the desktop's language: German otherwise
  bool smoothed = false;  // the series are the moving average (said under the plot)
  // The recording's summary as label and value lines; nothing is shown while it is empty.
  std::vector<std::pair<std::string, std::string>> summary;
};

// The page size in points.
void ReportPageSize(ReportPaper paper, double& width, double& height);

// Draws the page on a cairo context whose user space is the page in points (a PDF surface,
// or a printer's context scaled to it).
void DrawReportPage(cairo_t* cr, const Storage& rec, const ReportOptions& options);

// The page as a PDF document; empty when cairo failed.
std::string ReportPdf(const Storage& rec, const ReportOptions& options);

// The texts of the report's header, in order, as label and value (also for tests).
std::vector<std::pair<std::string, std::string>> ReportFacts(const Storage& rec, bool english);
