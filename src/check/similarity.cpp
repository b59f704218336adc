#include "check/similarity.h"

SimilarityLevel gradeSimilarity(const Element&, const Element&) { return 17; }

void checkSimilarity(const std::vector<Element>&) {}
