# data.table::fread on one thread over the load benchmark's file; prints the
# best of three wall times in seconds.
suppressPackageStartupMessages(library(data.table))
args <- commandArgs(trailingOnly = TRUE)
best <- Inf
for (i in 1:3) {
  t <- system.time(d <- fread(args[1], sep = "\t", header = FALSE, nThread = 1, showProgress = FALSE))[["elapsed"]]
  best <- min(best, t)
  rm(d)
  invisible(gc())
}
cat(sprintf("%.4f\n", best))
