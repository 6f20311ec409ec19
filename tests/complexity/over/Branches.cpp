// A function one decision over the limit, after a digit separator pmccabe must get past.
int Limit() {
    // The apostrophe is a C++14 digit separator; a tool that took it for the start of a character
    // literal would misread everything after it.
    return 100'000;
}

// Fifteen if statements give a cyclomatic complexity of 16, one decision over a limit of 15.
int Sixteen(int a) {
    if (a == 1) return 1;
    if (a == 2) return 2;
    if (a == 3) return 3;
    if (a == 4) return 4;
    if (a == 5) return 5;
    if (a == 6) return 6;
    if (a == 7) return 7;
    if (a == 8) return 8;
    if (a == 9) return 9;
    if (a == 10) return 10;
    if (a == 11) return 11;
    if (a == 12) return 12;
    if (a == 13) return 13;
    if (a == 14) return 14;
    if (a == 15) return 15;
    return 0;
}

// Fourteen if statements give a complexity of 15, which is at the limit and not over it.
int Fifteen(int a) {
    if (a == 1) return 1;
    if (a == 2) return 2;
    if (a == 3) return 3;
    if (a == 4) return 4;
    if (a == 5) return 5;
    if (a == 6) return 6;
    if (a == 7) return 7;
    if (a == 8) return 8;
    if (a == 9) return 9;
    if (a == 10) return 10;
    if (a == 11) return 11;
    if (a == 12) return 12;
    if (a == 13) return 13;
    if (a == 14) return 14;
    return 0;
}
