# phangorn's parsimony ratchet on a MorvaKine NEXUS matrix of unordered
# characters (states 0-9, '?' missing), Fitch parsimony:
#   Rscript pratchet.R FILE SEED [MAXIT]
# Prints pratchet's trace (one line per iteration) and, at the end,
# "best LENGTH" and the CPU seconds of the whole run.
suppressMessages(library(phangorn))
args <- commandArgs(trailingOnly = TRUE)
lines <- readLines(args[1])
start <- grep("^\\s*MATRIX", lines) + 1
end <- start + grep("^\\s*;", lines[start:length(lines)])[1] - 2
rows <- strsplit(trimws(lines[start:end]), "\\s+")
names <- sapply(rows, `[`, 1)
cells <- lapply(rows, function(r) strsplit(paste(r[-1], collapse = ""), "")[[1]])
m <- do.call(rbind, cells)
rownames(m) <- names
data <- phyDat(m, type = "USER", levels = as.character(0:9), ambiguity = "?")
set.seed(as.integer(args[2]))
maxit <- if (length(args) >= 3) as.integer(args[3]) else 1000
tree <- pratchet(data, maxit = maxit, trace = 1)
cat("best", parsimony(tree, data), "\n")
cat("cpu", sum(proc.time()[1:2]), "\n")
