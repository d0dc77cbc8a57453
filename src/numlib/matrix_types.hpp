#pragma once

namespace tarnwick {

// Fixed-capacity matrices and vectors of extended reals, indexed from 1. They
// are long double on every platform, the web build's included (real.hpp).

constexpr int kMaxDim = 20;

struct tMatrix {
    long double e[kMaxDim][kMaxDim] = {};
    long double& operator()(int i, int j) { return e[i - 1][j - 1]; }
    long double operator()(int i, int j) const { return e[i - 1][j - 1]; }
};

struct tVector {
    long double e[kMaxDim] = {};
    long double& operator[](int i) { return e[i - 1]; }
    long double operator[](int i) const { return e[i - 1]; }
};

struct tBoolVector {
    bool e[kMaxDim] = {};
    bool& operator[](int i) { return e[i - 1]; }
    bool operator[](int i) const { return e[i - 1]; }
};

} // namespace tarnwick
