#include "record/crypto.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace brax {
namespace {

uint32_t load32_le(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void store32_le(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t load32_be(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void store32_be(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}

void wipe_words(std::span<uint32_t> words) {
  volatile uint32_t* p = words.data();
  for (size_t i = 0; i < words.size(); ++i) p[i] = 0;
}

void quarter_round(uint32_t* s, int a, int b, int c, int d) {
  s[a] += s[b]; s[d] ^= s[a]; s[d] = std::rotl(s[d], 16);
  s[c] += s[d]; s[b] ^= s[c]; s[b] = std::rotl(s[b], 12);
  s[a] += s[b]; s[d] ^= s[a]; s[d] = std::rotl(s[d], 8);
  s[c] += s[d]; s[b] ^= s[c]; s[b] = std::rotl(s[b], 7);
}

// First 32 bits of the fractional parts of the cube roots of the first 64
// primes.
constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// HMAC-SHA256 with the key already absorbed: the inner and outer hashes
// after their padded key block. PBKDF2 reuses one for every round, so each
// round costs two compressions instead of four.
struct HmacKey {
  Sha256 inner;
  Sha256 outer;
};

HmacKey hmac_key(std::span<const uint8_t> key) {
  std::array<uint8_t, 64> k{};
  if (key.size() > k.size()) {
    std::array<uint8_t, 32> d = sha256(key);
    std::copy(d.begin(), d.end(), k.begin());
    wipe(d);
  } else {
    std::copy(key.begin(), key.end(), k.begin());
  }
  HmacKey hk;
  std::array<uint8_t, 64> pad;
  for (size_t i = 0; i < pad.size(); ++i) pad[i] = k[i] ^ 0x36;
  hk.inner.update(pad);
  for (size_t i = 0; i < pad.size(); ++i) pad[i] = k[i] ^ 0x5c;
  hk.outer.update(pad);
  wipe(pad);
  wipe(k);
  return hk;
}

std::array<uint8_t, 32> hmac_with(const HmacKey& key, std::span<const uint8_t> data) {
  HmacKey run = key;
  run.inner.update(data);
  std::array<uint8_t, 32> inner = run.inner.finish();
  run.outer.update(inner);
  wipe(inner);
  return run.outer.finish();
}

constexpr std::string_view kCheckLabel = "BRAXEN owner password check 1";

}  // namespace

void wipe(std::span<uint8_t> bytes) {
  volatile uint8_t* p = bytes.data();
  for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
}

bool equal_constant_time(std::span<const uint8_t> a, std::span<const uint8_t> b) {
  if (a.size() != b.size()) return false;
  volatile uint8_t diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff = diff | (a[i] ^ b[i]);
  return diff == 0;
}

// ---- ChaCha20 ------------------------------------------------------------

void chacha20_block(const uint8_t key[32], const uint8_t nonce[12], uint32_t counter,
                    uint8_t out[64]) {
  uint32_t start[16] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
  for (int i = 0; i < 8; ++i) start[4 + i] = load32_le(key + 4 * i);
  start[12] = counter;
  for (int i = 0; i < 3; ++i) start[13 + i] = load32_le(nonce + 4 * i);

  uint32_t x[16];
  std::copy(std::begin(start), std::end(start), x);
  for (int i = 0; i < 10; ++i) {
    quarter_round(x, 0, 4, 8, 12);  // columns
    quarter_round(x, 1, 5, 9, 13);
    quarter_round(x, 2, 6, 10, 14);
    quarter_round(x, 3, 7, 11, 15);
    quarter_round(x, 0, 5, 10, 15);  // diagonals
    quarter_round(x, 1, 6, 11, 12);
    quarter_round(x, 2, 7, 8, 13);
    quarter_round(x, 3, 4, 9, 14);
  }
  for (int i = 0; i < 16; ++i) store32_le(out + 4 * i, x[i] + start[i]);
  wipe_words(x);
  wipe_words(start);
}

void chacha20_xor(const uint8_t key[32], const uint8_t nonce[12], uint32_t counter,
                  std::span<uint8_t> data) {
  uint8_t stream[64];
  for (size_t pos = 0; pos < data.size(); pos += 64, ++counter) {
    chacha20_block(key, nonce, counter, stream);
    const size_t n = std::min<size_t>(64, data.size() - pos);
    for (size_t i = 0; i < n; ++i) data[pos + i] ^= stream[i];
  }
  wipe(stream);
}

// ---- Poly1305 and the AEAD construction -------------------------------------

// Poly1305 with the accumulator in five 26-bit limbs, so every product fits
// 64 bits.
std::array<uint8_t, 16> poly1305(const uint8_t key[32], std::span<const uint8_t> msg) {
  constexpr uint32_t m26 = 0x3ffffff;
  const uint32_t r0 = load32_le(key + 0) & 0x3ffffff, r1 = (load32_le(key + 3) >> 2) & 0x3ffff03,
                 r2 = (load32_le(key + 6) >> 4) & 0x3ffc0ff, r3 = (load32_le(key + 9) >> 6) & 0x3f03fff,
                 r4 = (load32_le(key + 12) >> 8) & 0x00fffff;
  const uint32_t s1 = r1 * 5, s2 = r2 * 5, s3 = r3 * 5, s4 = r4 * 5;
  uint32_t h0 = 0, h1 = 0, h2 = 0, h3 = 0, h4 = 0;
  for (size_t off = 0; off < msg.size(); off += 16) {
    uint8_t block[16] = {};
    const size_t n = std::min<size_t>(16, msg.size() - off);
    std::memcpy(block, msg.data() + off, n);
    uint32_t hibit = 1u << 24;
    if (n < 16) {
      block[n] = 1;  // a short last block carries its own 1 bit
      hibit = 0;
    }
    h0 += load32_le(block + 0) & m26;
    h1 += (load32_le(block + 3) >> 2) & m26;
    h2 += (load32_le(block + 6) >> 4) & m26;
    h3 += (load32_le(block + 9) >> 6) & m26;
    h4 += (load32_le(block + 12) >> 8) | hibit;
    using u64 = uint64_t;
    const u64 d0 = u64(h0) * r0 + u64(h1) * s4 + u64(h2) * s3 + u64(h3) * s2 + u64(h4) * s1;
    u64 d1 = u64(h0) * r1 + u64(h1) * r0 + u64(h2) * s4 + u64(h3) * s3 + u64(h4) * s2;
    u64 d2 = u64(h0) * r2 + u64(h1) * r1 + u64(h2) * r0 + u64(h3) * s4 + u64(h4) * s3;
    u64 d3 = u64(h0) * r3 + u64(h1) * r2 + u64(h2) * r1 + u64(h3) * r0 + u64(h4) * s4;
    u64 d4 = u64(h0) * r4 + u64(h1) * r3 + u64(h2) * r2 + u64(h3) * r1 + u64(h4) * r0;
    u64 c = d0 >> 26;
    h0 = uint32_t(d0) & m26;
    d1 += c, c = d1 >> 26, h1 = uint32_t(d1) & m26;
    d2 += c, c = d2 >> 26, h2 = uint32_t(d2) & m26;
    d3 += c, c = d3 >> 26, h3 = uint32_t(d3) & m26;
    d4 += c, c = d4 >> 26, h4 = uint32_t(d4) & m26;
    h0 += uint32_t(c) * 5, c = h0 >> 26, h0 &= m26;
    h1 += uint32_t(c);
  }
  // Full carry, then h - p chosen in constant time when h >= p.
  uint32_t c = h1 >> 26;
  h1 &= m26;
  h2 += c, c = h2 >> 26, h2 &= m26;
  h3 += c, c = h3 >> 26, h3 &= m26;
  h4 += c, c = h4 >> 26, h4 &= m26;
  h0 += c * 5, c = h0 >> 26, h0 &= m26;
  h1 += c;
  uint32_t g0 = h0 + 5;
  c = g0 >> 26, g0 &= m26;
  uint32_t g1 = h1 + c;
  c = g1 >> 26, g1 &= m26;
  uint32_t g2 = h2 + c;
  c = g2 >> 26, g2 &= m26;
  uint32_t g3 = h3 + c;
  c = g3 >> 26, g3 &= m26;
  const uint32_t g4 = h4 + c - (1u << 26);
  const uint32_t take_g = (g4 >> 31) - 1;  // all ones when g4 did not go below zero
  h0 = (h0 & ~take_g) | (g0 & take_g);
  h1 = (h1 & ~take_g) | (g1 & take_g);
  h2 = (h2 & ~take_g) | (g2 & take_g);
  h3 = (h3 & ~take_g) | (g3 & take_g);
  h4 = (h4 & ~take_g) | (g4 & take_g);
  // h + s mod 2^128.
  const uint32_t w0 = h0 | (h1 << 26), w1 = (h1 >> 6) | (h2 << 20), w2 = (h2 >> 12) | (h3 << 14),
                 w3 = (h3 >> 18) | (h4 << 8);
  std::array<uint8_t, 16> tag;
  uint64_t f = uint64_t(w0) + load32_le(key + 16);
  store32_le(tag.data(), uint32_t(f));
  f = uint64_t(w1) + load32_le(key + 20) + (f >> 32);
  store32_le(tag.data() + 4, uint32_t(f));
  f = uint64_t(w2) + load32_le(key + 24) + (f >> 32);
  store32_le(tag.data() + 8, uint32_t(f));
  f = uint64_t(w3) + load32_le(key + 28) + (f >> 32);
  store32_le(tag.data() + 12, uint32_t(f));
  return tag;
}

namespace {
// The AEAD tag over `aad` and the enciphered `data` (RFC 8439, 2.8): the
// one-time Poly1305 key is keystream block 0, the data uses blocks 1 on.
std::array<uint8_t, 16> aead_tag(const uint8_t key[32], const uint8_t nonce[12], std::span<const uint8_t> aad,
                                 std::span<const uint8_t> data) {
  uint8_t block0[64];
  chacha20_block(key, nonce, 0, block0);
  auto pad16 = [](size_t n) { return (16 - n % 16) % 16; };
  std::vector<uint8_t> mac;
  mac.reserve(aad.size() + data.size() + 48);
  mac.insert(mac.end(), aad.begin(), aad.end());
  mac.resize(mac.size() + pad16(aad.size()), 0);
  mac.insert(mac.end(), data.begin(), data.end());
  mac.resize(mac.size() + pad16(data.size()), 0);
  uint8_t lens[16];
  store32_le(lens, uint32_t(aad.size()));
  store32_le(lens + 4, uint32_t(uint64_t(aad.size()) >> 32));
  store32_le(lens + 8, uint32_t(data.size()));
  store32_le(lens + 12, uint32_t(uint64_t(data.size()) >> 32));
  mac.insert(mac.end(), lens, lens + 16);
  const auto tag = poly1305(block0, mac);
  wipe(std::span<uint8_t>(block0, sizeof block0));
  return tag;
}
}  // namespace

std::array<uint8_t, 16> aead_seal(const uint8_t key[32], const uint8_t nonce[12], std::span<const uint8_t> aad,
                                  std::span<uint8_t> data) {
  chacha20_xor(key, nonce, 1, data);
  return aead_tag(key, nonce, aad, data);
}

bool aead_open(const uint8_t key[32], const uint8_t nonce[12], std::span<const uint8_t> aad,
               std::span<uint8_t> data, std::span<const uint8_t, 16> tag) {
  const auto want = aead_tag(key, nonce, aad, data);
  if (!equal_constant_time(want, tag)) return false;
  chacha20_xor(key, nonce, 1, data);
  return true;
}

// ---- SHA-256 -------------------------------------------------------------

Sha256::~Sha256() {
  wipe_words(h_);
  wipe(buf_);
}

void Sha256::reset() {
  // First 32 bits of the fractional parts of the square roots of the first
  // 8 primes.
  h_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  buf_.fill(0);
  length_ = 0;
  used_ = 0;
}

// ---- SHA-256 with the processor's SHA instructions ----------------------
//
// Most x86 processors of the last years compute SHA-256 rounds in hardware,
// some five times faster than the portable rounds below; every station's
// start (the owner password's key derivation) spends most of its time here.
// Used when the processor has them; the portable rounds stay the reference
// (sha256_use_hardware() lets the tests compare the two).

#if defined(__x86_64__)
namespace {

bool cpu_has_sha() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
  const bool sha = (b >> 29) & 1;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  const bool ssse3 = (c >> 9) & 1, sse41 = (c >> 19) & 1;
  return sha && ssse3 && sse41;
}

// Compresses N blocks into N chaining values at once: the rounds of
// independent messages interleave, so the SHA unit is not left waiting for
// one round's result before the next.
// A chaining value in the SHA instructions' ABEF/CDGH form.
__attribute__((target("sha,sse4.1,ssse3"))) inline void sha_ni_state(const uint32_t* h, __m128i& abef,
                                                                       __m128i& cdgh) {
  const __m128i tmp = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h)), 0xB1);  // CDAB
  cdgh = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4)), 0x1B);          // EFGH
  abef = _mm_alignr_epi8(tmp, cdgh, 8);
  cdgh = _mm_blend_epi16(cdgh, tmp, 0xF0);
}

// The 64 rounds of N compressions side by side, from the chaining values
// (c0[n], c1[n]) in ABEF/CDGH form and the first sixteen message words
// (four to a register, word 4i in lane 0 of msg[n][i]). The new chaining
// values come back as words 0..3 and 4..7 in out[n].
template <int N>
__attribute__((target("sha,sse4.1,ssse3"))) inline void sha_ni_rounds(const __m128i (&c0)[N], const __m128i (&c1)[N],
                                                                        const __m128i (&msg)[N][4],
                                                                        __m128i (&out)[N][2], const uint32_t k[64]) {
  __m128i st0[N], st1[N], w[N][4];
  for (int n = 0; n < N; ++n) st0[n] = c0[n], st1[n] = c1[n];
  for (int i = 0; i < 16; ++i) {
    const __m128i ki = _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + 4 * i));
    for (int n = 0; n < N; ++n) {
      __m128i m;
      if (i < 4) {
        m = msg[n][i];
      } else {
        // Words 4i..4i+3 from the sixteen before them.
        m = _mm_sha256msg1_epu32(w[n][i % 4], w[n][(i + 1) % 4]);
        m = _mm_add_epi32(m, _mm_alignr_epi8(w[n][(i + 3) % 4], w[n][(i + 2) % 4], 4));
        m = _mm_sha256msg2_epu32(m, w[n][(i + 3) % 4]);
      }
      w[n][i % 4] = m;
      __m128i r = _mm_add_epi32(m, ki);
      st1[n] = _mm_sha256rnds2_epu32(st1[n], st0[n], r);
      r = _mm_shuffle_epi32(r, 0x0E);
      st0[n] = _mm_sha256rnds2_epu32(st0[n], st1[n], r);
    }
  }
  for (int n = 0; n < N; ++n) {
    st0[n] = _mm_add_epi32(st0[n], c0[n]);
    st1[n] = _mm_add_epi32(st1[n], c1[n]);
    const __m128i tmp = _mm_shuffle_epi32(st0[n], 0x1B);  // FEBA
    st1[n] = _mm_shuffle_epi32(st1[n], 0xB1);             // DCHG
    out[n][0] = _mm_blend_epi16(tmp, st1[n], 0xF0);       // DCBA: words 0..3
    out[n][1] = _mm_alignr_epi8(st1[n], tmp, 8);          // HGFE: words 4..7
  }
}

template <int N>
__attribute__((target("sha,sse4.1,ssse3"))) void compress_sha_ni(uint32_t* const state[N],
                                                                  const uint8_t* const block[N],
                                                                  const uint32_t k[64]) {
  const __m128i order = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  __m128i c0[N], c1[N], msg[N][4], out[N][2];
  for (int n = 0; n < N; ++n) {
    sha_ni_state(state[n], c0[n], c1[n]);
    for (int i = 0; i < 4; ++i)
      msg[n][i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block[n] + 16 * i)), order);
  }
  sha_ni_rounds<N>(c0, c1, msg, out, k);
  for (int n = 0; n < N; ++n) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state[n]), out[n][0]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state[n] + 4), out[n][1]);
  }
}

// One compression of each of N 32-byte messages after a padded block, from
// the chaining value (c0, c1): m[n] holds the message's eight words and is
// replaced by the digest's, the message of the next round.
template <int N>
__attribute__((target("sha,sse4.1,ssse3"))) inline void sha_ni_compress32(__m128i c0, __m128i c1, __m128i (&m)[N][2],
                                                                            const uint32_t k[64]) {
  // Message words 8..15: the padding of a 96-byte message.
  const __m128i pad2 = _mm_set_epi32(0, 0, 0, int(0x80000000u));
  const __m128i pad3 = _mm_set_epi32(768, 0, 0, 0);
  __m128i s0[N], s1[N], msg[N][4];
  for (int n = 0; n < N; ++n) {
    s0[n] = c0;
    s1[n] = c1;
    msg[n][0] = m[n][0];
    msg[n][1] = m[n][1];
    msg[n][2] = pad2;
    msg[n][3] = pad3;
  }
  sha_ni_rounds<N>(s0, s1, msg, m, k);
}

// PBKDF2's later rounds with the SHA instructions, N output blocks side by
// side: U(i) = PRF(U(i-1)) hashes 32 bytes after the key's padded block, so
// each round is one compression from the inner chaining value and one from
// the outer, and the digest of one is the message of the next. Everything
// stays in registers from round to round, as words. `u` holds U1 and `t` T
// on entry (big-endian bytes); `t` holds T after `rounds` - 1 rounds.
template <int N>
__attribute__((target("sha,sse4.1,ssse3"))) void pbkdf2_rounds_sha_ni(const uint32_t inner[8], const uint32_t outer[8],
                                                                       const std::array<uint8_t, 32>* u,
                                                                       std::array<uint8_t, 32>* t, uint32_t rounds,
                                                                       const uint32_t k[64]) {
  const __m128i order = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  __m128i in0, in1, out0, out1;
  sha_ni_state(inner, in0, in1);
  sha_ni_state(outer, out0, out1);
  __m128i m[N][2], acc[N][2];  // U as message words; T
  for (int n = 0; n < N; ++n)
    for (int h = 0; h < 2; ++h) {
      m[n][h] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u[n].data() + 16 * h)), order);
      acc[n][h] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t[n].data() + 16 * h)), order);
    }
  for (uint32_t i = 1; i < rounds; ++i) {
    sha_ni_compress32<N>(in0, in1, m, k);
    sha_ni_compress32<N>(out0, out1, m, k);
    for (int n = 0; n < N; ++n) {
      acc[n][0] = _mm_xor_si128(acc[n][0], m[n][0]);
      acc[n][1] = _mm_xor_si128(acc[n][1], m[n][1]);
    }
  }
  for (int n = 0; n < N; ++n)
    for (int h = 0; h < 2; ++h) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t[n].data() + 16 * h), _mm_shuffle_epi8(acc[n][h], order));
      acc[n][h] = m[n][h] = _mm_setzero_si128();
    }
}

}  // namespace
#endif

namespace {
#if defined(__x86_64__)
bool g_sha_hw = cpu_has_sha();
#else
bool g_sha_hw = false;
#endif
}  // namespace

bool sha256_use_hardware(bool on) {
#if defined(__x86_64__)
  g_sha_hw = on && cpu_has_sha();
#else
  (void)on;
#endif
  return g_sha_hw;
}

void Sha256::compress2(std::array<uint32_t, 8>& a, const uint8_t block_a[64], std::array<uint32_t, 8>& b,
                       const uint8_t block_b[64]) {
#if defined(__x86_64__)
  if (g_sha_hw) {
    uint32_t* const st[2] = {a.data(), b.data()};
    const uint8_t* const bl[2] = {block_a, block_b};
    compress_sha_ni<2>(st, bl, kRound);
    return;
  }
#endif
  compress(a, block_a);
  compress(b, block_b);
}

void Sha256::compress(std::array<uint32_t, 8>& state, const uint8_t block[64]) {
#if defined(__x86_64__)
  if (g_sha_hw) {
    uint32_t* const st[1] = {state.data()};
    const uint8_t* const bl[1] = {block};
    compress_sha_ni<1>(st, bl, kRound);
    return;
  }
#endif
  uint32_t w[64];
  for (int t = 0; t < 16; ++t) w[t] = load32_be(block + 4 * t);
  for (int t = 16; t < 64; ++t) {
    const uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int t = 0; t < 64; ++t) {
    const uint32_t S1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const uint32_t ch = (e & f) ^ (~e & g);
    const uint32_t t1 = h + S1 + ch + kRound[t] + w[t];
    const uint32_t S0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const uint32_t maj = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = S0 + maj;
    h = g; g = f; f = e; e = d + t1;
    d = c; c = b; b = a; a = t1 + t2;
  }
  state[0] += a; state[1] += b; state[2] += c; state[3] += d;
  state[4] += e; state[5] += f; state[6] += g; state[7] += h;
  wipe_words(w);
}

void Sha256::update(std::span<const uint8_t> data) {
  length_ += data.size();
  size_t pos = 0;
  if (used_ > 0) {
    pos = std::min(buf_.size() - used_, data.size());
    std::copy_n(data.begin(), pos, buf_.begin() + used_);
    used_ += pos;
    if (used_ < buf_.size()) return;
    compress(buf_.data());
    used_ = 0;
  }
  for (; data.size() - pos >= 64; pos += 64) compress(data.data() + pos);
  std::copy(data.begin() + pos, data.end(), buf_.begin());
  used_ = data.size() - pos;
}

std::array<uint8_t, 32> Sha256::finish() {
  // A 1 bit, zeros up to 8 bytes short of a block boundary, then the
  // message length in bits, big-endian.
  const uint64_t bits = length_ * 8;
  uint8_t pad[64 + 8] = {0x80};
  const size_t zeros_to = used_ < 56 ? 56 : 120;
  const size_t n = zeros_to - used_;
  store32_be(pad + n, uint32_t(bits >> 32));
  store32_be(pad + n + 4, uint32_t(bits));
  update(std::span(pad, n + 8));

  std::array<uint8_t, 32> digest;
  for (int i = 0; i < 8; ++i) store32_be(digest.data() + 4 * i, h_[i]);
  reset();
  return digest;
}

std::array<uint8_t, 32> sha256(std::span<const uint8_t> data) {
  Sha256 h;
  h.update(data);
  return h.finish();
}

// ---- HMAC, PBKDF2 --------------------------------------------------------

std::array<uint8_t, 32> hmac_sha256(std::span<const uint8_t> key, std::span<const uint8_t> data) {
  return hmac_with(hmac_key(key), data);
}

namespace {

// PBKDF2 output block `index`, and block `index + 1` when `two`, into t[0]
// and t[1]: the two blocks' rounds are independent and are hashed side by
// side.
void pbkdf2_blocks(const HmacKey& prf, std::span<const uint8_t> salt, uint32_t iterations, uint32_t index,
                   bool two, std::array<uint8_t, 32> (&t)[2]) {
  // U1 = PRF(salt || INT(index)), Ui = PRF(Ui-1), T = U1 ^ U2 ^ ... ^ Uc.
  std::array<uint8_t, 32> u[2] = {};
  t[0] = t[1] = {};
  for (int l = 0; l < (two ? 2 : 1); ++l) {
    HmacKey first = prf;
    first.inner.update(salt);
    uint8_t be[4];
    store32_be(be, index + uint32_t(l));
    u[l] = hmac_with(first, be);
    t[l] = u[l];
  }
#if defined(__x86_64__)
  if (g_sha_hw) {
    if (two) pbkdf2_rounds_sha_ni<2>(prf.inner.chaining().data(), prf.outer.chaining().data(), u, t, iterations, kRound);
    else pbkdf2_rounds_sha_ni<1>(prf.inner.chaining().data(), prf.outer.chaining().data(), u, t, iterations, kRound);
    wipe(u[0]);
    wipe(u[1]);
    return;
  }
#endif
  // Each later round hashes 32 bytes after the key's padded block: one
  // block each for the inner and the outer hash, padded for 96 bytes.
  uint8_t inner[2][64] = {}, outer[2][64] = {};
  for (int l = 0; l < 2; ++l) {
    inner[l][32] = outer[l][32] = 0x80;
    inner[l][62] = outer[l][62] = 0x03;  // 768 bits
  }
  std::array<uint32_t, 8> h[2];
  for (uint32_t i = 1; i < iterations; ++i) {
    for (int l = 0; l < 2; ++l) {
      std::copy(u[l].begin(), u[l].end(), inner[l]);
      h[l] = prf.inner.chaining();
    }
    if (two) Sha256::compress2(h[0], inner[0], h[1], inner[1]);
    else Sha256::compress(h[0], inner[0]);
    for (int l = 0; l < 2; ++l) {
      for (int k = 0; k < 8; ++k) store32_be(outer[l] + 4 * k, h[l][size_t(k)]);
      h[l] = prf.outer.chaining();
    }
    if (two) Sha256::compress2(h[0], outer[0], h[1], outer[1]);
    else Sha256::compress(h[0], outer[0]);
    for (int l = 0; l < 2; ++l) {
      for (int k = 0; k < 8; ++k) store32_be(u[l].data() + 4 * k, h[l][size_t(k)]);
      for (size_t k = 0; k < t[l].size(); ++k) t[l][k] ^= u[l][k];
    }
  }
  for (int l = 0; l < 2; ++l) {
    wipe(inner[l]);
    wipe(outer[l]);
    wipe_words(h[l]);
    wipe(u[l]);
  }
}

}  // namespace

bool pbkdf2_hmac_sha256(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                        uint32_t iterations, std::span<uint8_t> out) {
  // The block index is 32 bits, so at most 2^32 - 1 blocks of output.
  if (iterations == 0 || out.empty() || (out.size() - 1) / 32 >= 0xffffffffu) return false;
  const HmacKey prf = hmac_key(password);
  uint32_t index = 1;
  for (size_t pos = 0; pos < out.size(); pos += 64, index += 2) {
    const bool two = out.size() - pos > 32;
    std::array<uint8_t, 32> t[2];
    pbkdf2_blocks(prf, salt, iterations, index, two, t);
    std::copy_n(t[0].begin(), std::min<size_t>(32, out.size() - pos), out.begin() + pos);
    if (two) std::copy_n(t[1].begin(), std::min<size_t>(32, out.size() - pos - 32), out.begin() + pos + 32);
    wipe(t[0]);
    wipe(t[1]);
  }
  return true;
}

// ---- Password keys -------------------------------------------------------

CipherKey derive_cipher_key(std::string_view password, std::span<const uint8_t, 16> salt,
                            uint32_t iterations) {
  CipherKey key;
  std::array<uint8_t, 64> dk;
  // Cannot fail: the count is at least 1 and the output 64 bytes.
  (void)pbkdf2_hmac_sha256(bytes_of(password), salt, std::max(iterations, 1u), dk);
  std::copy_n(dk.begin(), 32, key.enc.begin());
  std::copy_n(dk.begin() + 32, 32, key.check.begin());
  wipe(dk);
  return key;
}

std::array<uint8_t, 32> password_check(const CipherKey& key) {
  return hmac_sha256(key.check, bytes_of(kCheckLabel));
}

// ---- Randomness ----------------------------------------------------------

bool fill_random(std::span<uint8_t> out) {
  size_t pos = 0;
  while (pos < out.size()) {
    const ssize_t n = ::getrandom(out.data() + pos, out.size() - pos, 0);
    if (n > 0) {
      pos += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // ENOSYS on kernels without the call, EPERM under some sandboxes.
      return fill_random_from("/dev/urandom", out.subspan(pos));
    }
  }
  return true;
}

bool fill_random_from(const char* device, std::span<uint8_t> out) {
  const int fd = ::open(device, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t pos = 0;
  while (pos < out.size()) {
    const ssize_t n = ::read(fd, out.data() + pos, out.size() - pos);
    if (n > 0) {
      pos += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  ::close(fd);
  return pos == out.size();
}

}  // namespace brax
