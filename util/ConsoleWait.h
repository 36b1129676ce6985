#pragma once

// Consistency checks on tree structure print their message and then wait
// for the user to type a number before carrying on. At end of standard input
// (or on text that is not a number) they carry on at once, so no input file
// can make the program wait for ever.
void WaitForTypedNumber();
