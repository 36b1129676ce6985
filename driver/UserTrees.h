#pragma once

class NODE;

// The user tree list of the run: the trees of the last TREES block in slots
// 1..n_starttrees (null until the first TREES block). The only globals of
// the program apart from the standard streams.
extern NODE** usertrees;
extern int n_starttrees;
