// Small cryptography for the record store: the shop's setup file (SETUP.DAT)
// is kept enciphered under the owner password, so a copied data directory
// does not give away the shop's settings. Written from the published
// algorithm descriptions: ChaCha20 (RFC 8439), SHA-256 (FIPS 180-4),
// HMAC-SHA256 (RFC 2104) and PBKDF2-HMAC-SHA256 (RFC 8018).
//
// Who calls it: the record engine when it opens or rewrites an enciphered
// file. It owns nothing: every function works on caller buffers and keeps no
// state between calls. Errors are returned as values; nothing throws.
//
// How the engine uses it. The file header holds a 16-byte random salt, the
// iteration count, a 12-byte random nonce and the check value. On open the
// engine runs derive_cipher_key() over the owner password and the header's
// salt and count, compares password_check() of the result with the stored
// value using equal_constant_time(), and only then opens the records with
// aead_open() under the `enc` key. A wrong password is reported as such
// instead of turning into garbage records.
//
// Iteration count. It is a parameter and travels in the file header, so new
// files can use a higher count without breaking old ones. New files use
// kCipherIterations (20,000): every station opens the setup file at start-up,
// and at that count deriving the key takes a few tens of milliseconds in a
// release build, while each password guess still costs an attacker 20,000
// HMAC rounds (the check key is one PBKDF2 output block, so a guess needs
// only that block: half the engine's own work). A count read from disk must
// be bounded by the engine before it reaches this module, so a damaged
// header cannot stall start-up.
//
// Integrity. Every enciphered record and memo is sealed with
// ChaCha20-Poly1305 (aead_seal/aead_open), so a damaged or altered one is
// refused instead of read as garbage; the check value only tells a wrong
// password from a right one, and the engine keeps a checksum over the
// header fields (salt, check value, count) so that a damaged header is not
// taken for a wrong password. Never encipher two contents under the same
// key and nonce: draw a fresh nonce (or salt) with fill_random() every time
// a file is written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace brax {

// The bytes of a text, for the functions below.
inline std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Overwrites `bytes` with zeros in a way the compiler may not drop; for keys
// and passwords once they are no longer needed.
void wipe(std::span<uint8_t> bytes);

// Equality of two byte strings in time that depends only on their lengths,
// for comparing check values. Different lengths are unequal.
bool equal_constant_time(std::span<const uint8_t> a, std::span<const uint8_t> b);

// ---- ChaCha20 ------------------------------------------------------------

// One 64-byte keystream block for a 32-byte key, 12-byte nonce and block
// counter.
void chacha20_block(const uint8_t key[32], const uint8_t nonce[12], uint32_t counter,
                    uint8_t out[64]);

// XORs `data` in place with the keystream starting at block `counter`;
// enciphering and deciphering are the same call. Block k of the data uses
// counter + k, wrapping at 2^32 (one key and nonce cover 256 GiB).
void chacha20_xor(const uint8_t key[32], const uint8_t nonce[12], uint32_t counter,
                  std::span<uint8_t> data);

// ---- Poly1305 and ChaCha20-Poly1305 (RFC 8439) ----------------------------

// The Poly1305 tag of `msg` under a one-time 32-byte key.
std::array<uint8_t, 16> poly1305(const uint8_t key[32], std::span<const uint8_t> msg);

// AEAD_CHACHA20_POLY1305: enciphers `data` in place and returns the tag over
// `aad` and the enciphered data.
std::array<uint8_t, 16> aead_seal(const uint8_t key[32], const uint8_t nonce[12], std::span<const uint8_t> aad,
                                  std::span<uint8_t> data);
// Checks the tag first; only when it matches is `data` deciphered in place
// and true returned. False leaves `data` as it was: damaged or altered
// bytes are never turned into a record.
[[nodiscard]] bool aead_open(const uint8_t key[32], const uint8_t nonce[12], std::span<const uint8_t> aad,
                             std::span<uint8_t> data, std::span<const uint8_t, 16> tag);

// ---- SHA-256, HMAC, PBKDF2 -----------------------------------------------

// SHA-256 over data given in pieces of any size.
class Sha256 {
 public:
  Sha256() { reset(); }
  ~Sha256();
  Sha256(const Sha256&) = default;
  Sha256& operator=(const Sha256&) = default;

  void update(std::span<const uint8_t> data);
  // The digest of everything given since the last reset; leaves the object
  // reset for a new message.
  std::array<uint8_t, 32> finish();
  void reset();

  // The chaining value after the whole blocks given so far, and one
  // compression of a chaining value: PBKDF2's rounds hash fixed-size
  // messages with these, without the buffering of update() and finish().
  const std::array<uint32_t, 8>& chaining() const { return h_; }
  static void compress(std::array<uint32_t, 8>& h, const uint8_t block[64]);
  // Two independent compressions at once (faster than one after the other).
  static void compress2(std::array<uint32_t, 8>& a, const uint8_t block_a[64], std::array<uint32_t, 8>& b,
                        const uint8_t block_b[64]);

 private:
  void compress(const uint8_t block[64]) { compress(h_, block); }

  std::array<uint32_t, 8> h_;
  std::array<uint8_t, 64> buf_;
  uint64_t length_;  // bytes given so far
  size_t used_;      // bytes waiting in buf_
};

std::array<uint8_t, 32> sha256(std::span<const uint8_t> data);

// Whether SHA-256 uses the processor's SHA instructions (where it has them;
// the default) or the portable rounds. Returns what is now in use. For
// tests that compare the two.
bool sha256_use_hardware(bool on);

std::array<uint8_t, 32> hmac_sha256(std::span<const uint8_t> key, std::span<const uint8_t> data);

// Fills `out` with PBKDF2-HMAC-SHA256 of the password and salt. False, with
// `out` untouched, when iterations is 0 or `out` is empty.
[[nodiscard]] bool pbkdf2_hmac_sha256(std::span<const uint8_t> password,
                                      std::span<const uint8_t> salt, uint32_t iterations,
                                      std::span<uint8_t> out);

// ---- Password keys -------------------------------------------------------

inline constexpr uint32_t kCipherIterations = 20000;
// The highest count a file header may carry: ten times the count of new
// files, a fraction of a second. A header asking for more is damaged (or
// made to stall every start-up) and is refused before any derivation.
inline constexpr uint32_t kMaxCipherIterations = 200000;

struct CipherKey {
  std::array<uint8_t, 32> enc;    // ChaCha20 key for the file body
  std::array<uint8_t, 32> check;  // used only for password_check()
};

// PBKDF2-HMAC-SHA256 of the password to 64 bytes: the first 32 are `enc`,
// the last 32 `check`. An iteration count of 0 is taken as 1 (no file is
// written with 0; a damaged header then fails the password check).
CipherKey derive_cipher_key(std::string_view password, std::span<const uint8_t, 16> salt,
                            uint32_t iterations);

// The value stored in the file header to recognise the right password:
// HMAC-SHA256 under the `check` key of a fixed label. Changing the label
// makes every existing enciphered file unreadable.
std::array<uint8_t, 32> password_check(const CipherKey& key);

// ---- Randomness ----------------------------------------------------------

// Fills `out` from the kernel's random source: getrandom(2), or the device
// /dev/urandom where that call is missing. False when neither could fill it;
// then `out` must not be used as a salt or nonce.
[[nodiscard]] bool fill_random(std::span<uint8_t> out);

// The fallback of fill_random(): reads `out` from a random device. False
// when the device cannot be opened or ends early. Exposed for tests.
[[nodiscard]] bool fill_random_from(const char* device, std::span<uint8_t> out);

}  // namespace brax
