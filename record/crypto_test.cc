/*
 * Checks the record store's cryptography with GoogleTest, both against published test vectors and
 * against properties the engine relies on. Vectors are kept as text in the way they are printed:
 * clean() keeps only their hex digits, unhex() turns them into bytes and hex() renders results
 * back, so each comparison is between two lowercase hex strings. Beyond the vectors, the tests
 * cover ChaCha20 enciphered in pieces at block offsets, counter wrap, SHA-256 over arbitrary
 * splits and reuse after finish(), PBKDF2 prefixes, the pinned key layout and check value, and the
 * random source with its device fallback. HardwareAndPortableRoundsAgree switches the process-wide
 * SHA-256 mode and puts hardware mode back on every exit.
 */
#include "record/crypto.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace brax {
namespace {

// Published vectors are written as the documents print them (spaces,
// colons, line breaks); these helpers compare them as plain lowercase hex.
std::string hex(std::span<const uint8_t> bytes) {
  // Each byte becomes two digits, high nibble first, so a 32-byte digest yields 64 characters; for
  // 0x4a, 0x4a >> 4 = 4 gives '4' and 0x4a & 15 = 10 gives 'a'.
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Drops every character that is not a hex digit (spaces, colons, newlines) and lowercases the
// rest, so "A8:06" becomes "a806". The casts to unsigned char keep isxdigit and tolower defined
// for bytes above 127.
std::string clean(std::string_view printed) {
  std::string s;
  for (char c : printed)
    if (std::isxdigit(static_cast<unsigned char>(c))) s += char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<uint8_t> unhex(std::string_view printed) {
  const std::string s = clean(printed);
  std::vector<uint8_t> out;
  // Reads the cleaned digits in pairs. The condition i + 1 < size stops before a lone trailing
  // digit, so an odd digit count yields one byte fewer than half the digits would suggest; the
  // size asserts in the tests catch such a vector.
  for (size_t i = 0; i + 1 < s.size(); i += 2) out.push_back(uint8_t(std::stoi(s.substr(i, 2), nullptr, 16)));
  return out;
}

// The bytes of a text without a terminating zero, for vectors whose message is printed as prose.
std::vector<uint8_t> text(std::string_view s) { return {s.begin(), s.end()}; }

// Also true for an empty span, since then no byte is checked.
bool all_zero(std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes)
    if (b != 0) return false;
  return true;
}

// ---- ChaCha20 (RFC 8439) -------------------------------------------------

const char* const kCountingKey =
    "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f";
// Each 32-byte key is written as two 16-byte halves; clean() removes the space between them.
const char* const kZeroKey = "00000000000000000000000000000000 00000000000000000000000000000000";
const char* const kKeyEndingIn1 = "00000000000000000000000000000000 00000000000000000000000000000001";

// Each case gives a raw 64-byte keystream block for a key, nonce and counter. The `where` field
// names the vector's section and is streamed into every failure, so a mismatch points at its case.
TEST(ChaCha20, BlockFunctionVectors) {
  struct Case {
    const char* where;
    const char* key;
    const char* nonce;
    uint32_t counter;
    const char* block;
  };
  const Case cases[] = {
      {"2.3.2", kCountingKey, "00 00 00 09 00 00 00 4a 00 00 00 00", 1,
       "10 f1 e7 e4 d1 3b 59 15 50 0f dd 1f a3 20 71 c4 c7 d1 f4 c7 33 c0 68 03 04 22 aa 9a c3 d4 6c 4e"
       "d2 82 64 46 07 9f aa 09 14 c2 d7 05 d9 8b 02 a2 b5 12 9c d1 de 16 4e b9 cb d0 83 e8 a2 50 3c 4e"},
      {"A.1 #1", kZeroKey, "00 00 00 00 00 00 00 00 00 00 00 00", 0,
       "76 b8 e0 ad a0 f1 3d 90 40 5d 6a e5 53 86 bd 28 bd d2 19 b8 a0 8d ed 1a a8 36 ef cc 8b 77 0d c7"
       "da 41 59 7c 51 57 48 8d 77 24 e0 3f b8 d8 4a 37 6a 43 b8 f4 15 18 a1 1c c3 87 b6 69 b2 ee 65 86"},
      {"A.1 #2", kZeroKey, "00 00 00 00 00 00 00 00 00 00 00 00", 1,
       "9f 07 e7 be 55 51 38 7a 98 ba 97 7c 73 2d 08 0d cb 0f 29 a0 48 e3 65 69 12 c6 53 3e 32 ee 7a ed"
       "29 b7 21 76 9c e6 4e 43 d5 71 33 b0 74 d8 39 d5 31 ed 1f 28 51 0a fb 45 ac e1 0a 1f 4b 79 4d 6f"},
      {"A.1 #3", kKeyEndingIn1, "00 00 00 00 00 00 00 00 00 00 00 00", 1,
       "3a eb 52 24 ec f8 49 92 9b 9d 82 8d b1 ce d4 dd 83 20 25 e8 01 8b 81 60 b8 22 84 f3 c9 49 aa 5a"
       "8e ca 00 bb b4 a7 3b da d1 92 b5 c4 2f 73 f2 fd 4e 27 36 44 c8 b3 61 25 a6 4a dd eb 00 6c 13 a0"},
      {"A.1 #4", "00ff0000000000000000000000000000 00000000000000000000000000000000",
       "00 00 00 00 00 00 00 00 00 00 00 00", 2,
       "72 d5 4d fb f1 2e c4 4b 36 26 92 df 94 13 7f 32 8f ea 8d a7 39 90 26 5e c1 bb be a1 ae 9a f0 ca"
       "13 b2 5a a2 6c b4 a6 48 cb 9b 9d 1b e6 5b 2c 09 24 a6 6c 54 d5 45 ec 1b 73 74 f4 87 2e 99 f0 96"},
      {"A.1 #5", kZeroKey, "00 00 00 00 00 00 00 00 00 00 00 02", 0,
       "c2 c6 4d 37 8c d5 36 37 4a e2 04 b9 ef 93 3f cd 1a 8b 22 88 b3 df a4 96 72 ab 76 5b 54 ee 27 c7"
       "8a 97 0e 0e 95 5c 14 f3 a8 8e 74 1b 97 c2 86 f7 5f 8f c2 99 e8 14 83 62 fa 19 8a 39 53 1b ed 6d"},
  };
  for (const Case& c : cases) {
    const auto key = unhex(c.key);
    const auto nonce = unhex(c.nonce);
    // chacha20_block reads 32 key bytes and 12 nonce bytes from these buffers, so their sizes are
    // asserted before the call.
    ASSERT_EQ(key.size(), 32u) << c.where;
    ASSERT_EQ(nonce.size(), 12u) << c.where;
    std::array<uint8_t, 64> block;
    chacha20_block(key.data(), nonce.data(), c.counter, block.data());
    EXPECT_EQ(hex(block), clean(c.block)) << c.where;
  }
}

// Several plaintexts here are not a multiple of 64 bytes long, so the last keystream block is only
// partly used; the counter says which block the keystream starts at.
TEST(ChaCha20, EncryptionVectors) {
  struct Case {
    const char* where;
    const char* key;
    const char* nonce;
    uint32_t counter;
    std::vector<uint8_t> plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"2.4.2 sunscreen", kCountingKey, "00 00 00 00 00 00 00 4a 00 00 00 00", 1,
       text("Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the "
            "future, sunscreen would be it."),
       "6e 2e 35 9a 25 68 f9 80 41 ba 07 28 dd 0d 69 81 e9 7e 7a ec 1d 43 60 c2 0a 27 af cc fd 9f ae 0b"
       "f9 1b 65 c5 52 47 33 ab 8f 59 3d ab cd 62 b3 57 16 39 d6 24 e6 51 52 ab 8f 53 0c 35 9f 08 61 d8"
       "07 ca 0d bf 50 0d 6a 61 56 a3 8e 08 8a 22 b6 5e 52 bc 51 4d 16 cc f8 06 81 8c e9 1a b7 79 37 36"
       "5a f9 0b bf 74 a3 5b e6 b4 0b 8e ed f2 78 5e 42 87 4d"},
      {"A.2 #1", kZeroKey, "00 00 00 00 00 00 00 00 00 00 00 00", 0, std::vector<uint8_t>(64),
       "76 b8 e0 ad a0 f1 3d 90 40 5d 6a e5 53 86 bd 28 bd d2 19 b8 a0 8d ed 1a a8 36 ef cc 8b 77 0d c7"
       "da 41 59 7c 51 57 48 8d 77 24 e0 3f b8 d8 4a 37 6a 43 b8 f4 15 18 a1 1c c3 87 b6 69 b2 ee 65 86"},
      {"A.2 #2", kKeyEndingIn1, "00 00 00 00 00 00 00 00 00 00 00 02", 1,
       text("Any submission to the IETF intended by the Contributor for publication as all or part of "
            "an IETF Internet-Draft or RFC and any statement made within the context of an IETF "
            "activity is considered an \"IETF Contribution\". Such statements include oral statements "
            "in IETF sessions, as well as written and electronic communications made at any time or "
            "place, which are addressed to"),
       "a3 fb f0 7d f3 fa 2f de 4f 37 6c a2 3e 82 73 70 41 60 5d 9f 4f 4f 57 bd 8c ff 2c 1d 4b 79 55 ec"
       "2a 97 94 8b d3 72 29 15 c8 f3 d3 37 f7 d3 70 05 0e 9e 96 d6 47 b7 c3 9f 56 e0 31 ca 5e b6 25 0d"
       "40 42 e0 27 85 ec ec fa 4b 4b b5 e8 ea d0 44 0e 20 b6 e8 db 09 d8 81 a7 c6 13 2f 42 0e 52 79 50"
       "42 bd fa 77 73 d8 a9 05 14 47 b3 29 1c e1 41 1c 68 04 65 55 2a a6 c4 05 b7 76 4d 5e 87 be a8 5a"
       "d0 0f 84 49 ed 8f 72 d0 d6 62 ab 05 26 91 ca 66 42 4b c8 6d 2d f8 0e a4 1f 43 ab f9 37 d3 25 9d"
       "c4 b2 d0 df b4 8a 6c 91 39 dd d7 f7 69 66 e9 28 e6 35 55 3b a7 6c 5c 87 9d 7b 35 d4 9e b2 e6 2b"
       "08 71 cd ac 63 89 39 e2 5e 8a 1e 0e f9 d5 28 0f a8 ca 32 8b 35 1c 3c 76 59 89 cb cf 3d aa 8b 6c"
       "cc 3a af 9f 39 79 c9 2b 37 20 fc 88 dc 95 ed 84 a1 be 05 9c 64 99 b9 fd a2 36 e7 e8 18 b0 4b 0b"
       "c3 9c 1e 87 6b 19 3b fe 55 69 75 3f 88 12 8c c0 8a aa 9b 63 d1 a1 6f 80 ef 25 54 d7 18 9c 41 1f"
       "58 69 ca 52 c5 b8 3f a3 6f f2 16 b9 c1 d3 00 62 be bc fd 2d c5 bc e0 91 19 34 fd a7 9a 86 f6 e6"
       "98 ce d7 59 c3 ff 9b 64 77 33 8f 3d a4 f9 cd 85 14 ea 99 82 cc af b3 41 b2 38 4d d9 02 f3 d1 ab"
       "7a c6 1d d2 9c 6f 21 ba 5b 86 2f 37 30 e3 7c fd c4 fd 80 6c 22 f2 21"},
      {"A.2 #3",
       "1c 92 40 a5 eb 55 d3 8a f3 33 88 86 04 f6 b5 f0 47 39 17 c1 40 2b 80 09 9d ca 5c bc 20 70 75 c0",
       "00 00 00 00 00 00 00 00 00 00 00 02", 42,
       text("'Twas brillig, and the slithy toves\nDid gyre and gimble in the wabe:\n"
            "All mimsy were the borogoves,\nAnd the mome raths outgrabe."),
       "62 e6 34 7f 95 ed 87 a4 5f fa e7 42 6f 27 a1 df 5f b6 91 10 04 4c 0d 73 11 8e ff a9 5b 01 e5 cf"
       "16 6d 3d f2 d7 21 ca f9 b2 1e 5f b1 4c 61 68 71 fd 84 c5 4f 9d 65 b2 83 19 6c 7f e4 f6 05 53 eb"
       "f3 9c 64 02 c4 22 34 e3 2a 35 6b 3e 76 43 12 a6 1a 55 32 05 57 16 ea d6 96 25 68 f8 7d 3f 3f 77"
       "04 c6 a8 d1 bc d1 bf 4d 50 d6 15 4b 6d a7 31 b1 87 b5 8d fd 72 8a fa 36 75 7a 79 7a c1 88 d1"},
  };
  for (const Case& c : cases) {
    const auto key = unhex(c.key);
    const auto nonce = unhex(c.nonce);
    ASSERT_EQ(key.size(), 32u) << c.where;
    ASSERT_EQ(nonce.size(), 12u) << c.where;
    // Each ciphertext byte is two digits, so the cleaned ciphertext must be exactly twice the
    // plaintext length; otherwise the hex comparison below would fail without saying why.
    ASSERT_EQ(c.plain.size() * 2, clean(c.cipher).size()) << c.where;

    std::vector<uint8_t> data = c.plain;
    chacha20_xor(key.data(), nonce.data(), c.counter, data);
    EXPECT_EQ(hex(data), clean(c.cipher)) << c.where;
    chacha20_xor(key.data(), nonce.data(), c.counter, data);  // deciphering is the same call
    EXPECT_EQ(data, c.plain) << c.where;
  }
}

// The engine may encipher a file piece by piece; a piece starting at byte
// 64 * k must use counter + k and then match the whole-file result.
TEST(ChaCha20, PiecesAtBlockOffsetsMatchTheWhole) {
  const auto key = unhex(kCountingKey);
  // Only eight bytes are listed; aggregate initialisation makes the other four zero, so the nonce
  // is zero apart from 0x4a in byte 7.
  const uint8_t nonce[12] = {0, 0, 0, 0, 0, 0, 0, 0x4a};
  std::vector<uint8_t> whole(300);
  // A varied pattern, i * 7 wrapping modulo 256, so a piece enciphered with the wrong counter
  // cannot match by accident.
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = uint8_t(i * 7);
  std::vector<uint8_t> pieces = whole;
  // The reference result: all 300 bytes in one call, starting from counter 5.
  chacha20_xor(key.data(), nonce, 5, whole);
  // The pieces cover bytes 0..127, 128..191 and 192..299. Their counters are 5, 5 + 128/64 = 7 and
  // 5 + 192/64 = 8, and the last piece of 108 bytes ends in a partial block.
  chacha20_xor(key.data(), nonce, 5, std::span(pieces).first(128));
  chacha20_xor(key.data(), nonce, 7, std::span(pieces).subspan(128, 64));
  chacha20_xor(key.data(), nonce, 8, std::span(pieces).subspan(192));
  EXPECT_EQ(pieces, whole);

  std::vector<uint8_t> none;
  // There is nothing to compare afterwards; the check is that an empty span is accepted and the
  // call returns.
  chacha20_xor(key.data(), nonce, 0, none);  // nothing to do, nothing touched
}

// The block counter is 32 bits and wraps; it does not carry into the nonce.
TEST(ChaCha20, CounterWrapsWithoutTouchingTheNonce) {
  const auto key = unhex(kCountingKey);
  const uint8_t nonce[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::array<uint8_t, 128> data{};
  // Starting at the highest counter, the 128 bytes span two blocks: the first uses 0xffffffff and
  // the second wraps to 0.
  chacha20_xor(key.data(), nonce, 0xffffffffu, data);
  std::array<uint8_t, 64> last, first;
  chacha20_block(key.data(), nonce, 0xffffffffu, last.data());
  chacha20_block(key.data(), nonce, 0, first.data());
  // Comparing with blocks computed on their own for counters 0xffffffff and 0 shows that the
  // second half used counter 0 with the same nonce, not a nonce with a carry added.
  EXPECT_EQ(hex(std::span(data).first(64)), hex(last));
  EXPECT_EQ(hex(std::span(data).subspan(64)), hex(first));
}

// ---- SHA-256 (FIPS 180-4 examples) ---------------------------------------

// ---- Poly1305 and the AEAD (RFC 8439) -----------------------------------

TEST(Poly1305, PublishedTags) {
  struct Case {
    const char* key;
    std::vector<uint8_t> msg;
    const char* tag;
  };
  const std::vector<Case> cases = {
      // 2.5.2
      {"85:d6:be:78:57:55:6d:33:7f:44:52:fe:42:d5:06:a8:01:03:80:8a:fb:0d:b2:fd:4a:bf:f6:af:41:49:f5:1b",
       text("Cryptographic Forum Research Group"), "a8:06:1d:c1:30:51:36:c6:c2:2b:8b:af:0c:01:27:a9"},
      // A.3 #1: all zeros
      {kZeroKey, std::vector<uint8_t>(64, 0), "00000000000000000000000000000000"},
      // A.3 #5: the accumulator reaches p exactly and wraps
      {"02000000000000000000000000000000 00000000000000000000000000000000", std::vector<uint8_t>(16, 0xff),
       "03000000000000000000000000000000"},
      // A.3 #6: the s half carries out of 128 bits
      {"02000000000000000000000000000000 ffffffffffffffffffffffffffffffff",
       unhex("02000000000000000000000000000000"), "03000000000000000000000000000000"},
  };
  for (const Case& c : cases) {
    const auto key = unhex(c.key);
    // These cases have no `where` field, so the expected tag serves as the failure label.
    EXPECT_EQ(hex(poly1305(key.data(), c.msg)), clean(c.tag)) << c.tag;
  }
}

// Seals the published plaintext, checks the ciphertext and the tag, opens the result again, then
// corrupts one input at a time.
TEST(ChaCha20Poly1305, SealAndOpenThePublishedVector) {
  // 2.8.2
  const auto key = unhex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
  const auto nonce = unhex("07 00 00 00 40 41 42 43 44 45 46 47");
  const auto aad = unhex("50 51 52 53 c0 c1 c2 c3 c4 c5 c6 c7");
  const auto plain = text(
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen would "
      "be it.");
  std::vector<uint8_t> data = plain;
  const auto tag = aead_seal(key.data(), nonce.data(), aad, data);
  EXPECT_EQ(hex(data),
            clean("d31a8d34648e60db7b86afbc53ef7ec2a4aded51296e08fea9e2b5a736ee62d63dbea45e8ca9671282fafb69da92728b"
                  "1a71de0a9e060b2905d6a5b67ecd3b3692ddbd7f2d778b8c9803aee328091b58fab324e4fad675945585808b4831d7bc"
                  "3ff4def08e4b7a9de576d26586cec64b6116"));
  EXPECT_EQ(hex(tag), clean("1a:e1:0b:59:4f:09:e2:6a:7e:90:2e:cb:d0:60:06:91"));
  std::vector<uint8_t> back = data;
  ASSERT_TRUE(aead_open(key.data(), nonce.data(), aad, back, tag));
  EXPECT_EQ(back, plain);
  // One flipped bit anywhere (data, tag, aad) is refused and deciphers nothing.
  for (int where = 0; where < 3; ++where) {
    std::vector<uint8_t> d = data, a = aad;
    auto t = tag;
    (where == 0 ? d[57] : where == 1 ? t[3] : a[0]) ^= 0x10;
    EXPECT_FALSE(aead_open(key.data(), nonce.data(), a, d, t)) << where;
    // In case 0 the data copy was altered on purpose, so that bit is flipped back before checking
    // that the refused open left the bytes as they were; in the other cases d was never changed.
    if (where == 0) d[57] ^= 0x10;
    EXPECT_EQ(d, data) << where;
  }
}

TEST(Sha256, PublishedDigests) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 448 bits: the padding needs a second block.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // 896 bits.
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
  };
  // The message is streamed between quotes, so the empty message is still visible in a failure.
  for (const Case& c : cases) EXPECT_EQ(hex(sha256(bytes_of(c.message))), c.digest) << '"' << c.message << '"';
}

// One million 'a', given in pieces that do and do not line up with the
// 64-byte block.
TEST(Sha256, MillionAInPiecesOfAnySize) {
  const std::string a(1000000, 'a');
  // Pieces of 1, 63, 64, 65 and 4099 bytes leave the internal buffer partly filled, exactly filled
  // and overfilled, and a.size() takes the one-shot path. substr clips the last piece: 243 pieces
  // of 4099 make 996057 bytes, so the last piece is 3943 bytes.
  for (size_t piece : {size_t(1), size_t(63), size_t(64), size_t(65), size_t(4099), a.size()}) {
    Sha256 h;
    for (size_t pos = 0; pos < a.size(); pos += piece)
      h.update(bytes_of(std::string_view(a).substr(pos, piece)));
    EXPECT_EQ(hex(h.finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0")
        << "pieces of " << piece;
  }
}

// Every split of messages around the padding boundaries gives the one-shot
// digest, and finish() leaves the object ready for the next message.
TEST(Sha256, SplitsAndReuse) {
  std::vector<uint8_t> msg(130);
  for (size_t i = 0; i < msg.size(); ++i) msg[i] = uint8_t(i * 31 + 1);
  Sha256 h;
  // 55 is the longest message whose padding fits in one block (55 + 1 + 8 = 64), and 56 forces a
  // second block; 119 and 120 are the same boundary one block later; 63, 64, 65, 128 and 130 sit
  // at the edges of the 64-byte buffer.
  for (size_t len : {55, 56, 63, 64, 65, 119, 120, 128, 130}) {
    const auto m = std::span<const uint8_t>(msg).first(len);
    const std::string want = hex(sha256(m));
    // The cut runs from 0 to len inclusive, so an empty first piece and an empty second piece are
    // both covered. One object is reused for every length, which only works if finish() resets it.
    for (size_t cut = 0; cut <= len; ++cut) {
      h.update(m.first(cut));
      h.update(m.subspan(cut));
      ASSERT_EQ(hex(h.finish()), want) << "length " << len << " cut at " << cut;
    }
  }
  // After all the loops, the reused object must still give the one-shot digest of "abc".
  h.update(bytes_of("abc"));
  EXPECT_EQ(hex(h.finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The processor's SHA rounds (where it has them) and the portable rounds
// give the same digests: published ones, and every length around the block
// and padding boundaries.
TEST(Sha256, HardwareAndPortableRoundsAgree) {
  // The destructor runs on every exit from the test, GTEST_SKIP included, so later tests get the
  // default hardware mode back.
  struct Restore {
    ~Restore() { sha256_use_hardware(true); }
  } restore;
  const std::string a(1000000, 'a');
  std::vector<uint8_t> msg(300);
  for (size_t i = 0; i < msg.size(); ++i) msg[i] = uint8_t(i * 131 + 7);
  // Indexed by the bool hw, so digests[0] holds the portable results and digests[1] the hardware
  // ones.
  std::vector<std::string> digests[2];
  for (bool hw : {false, true}) {
    // When the mode in use differs from the one asked for, the comparison cannot be made and the
    // test is skipped. Portable mode is asked for first, so its own published-digest checks have
    // already run.
    if (sha256_use_hardware(hw) != hw) GTEST_SKIP() << "this processor has no SHA instructions";
    EXPECT_EQ(hex(sha256(bytes_of("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hex(sha256(bytes_of(a))), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Every length from 0 to 300 crosses the 55/56 padding boundary and the 64-byte block boundary
    // several times.
    for (size_t len = 0; len <= msg.size(); ++len)
      digests[hw].push_back(hex(sha256(std::span<const uint8_t>(msg).first(len))));
    std::array<uint8_t, 64> key{};
    // 32 hex digits are 16 bytes, compared with the start of the passwd/salt key that
    // Rfc7914Vectors checks in full.
    ASSERT_TRUE(pbkdf2_hmac_sha256(bytes_of("passwd"), bytes_of("salt"), 1, key));
    EXPECT_EQ(hex(key).substr(0, 32), "55ac046e56e3089fec1691c22544b605");
    // 1000 rounds run the chaining and compress paths many times, so any difference between the
    // two modes' rounds shows up in the recorded key.
    ASSERT_TRUE(pbkdf2_hmac_sha256(bytes_of("pw"), bytes_of("salt"), 1000, key));
    digests[hw].push_back(hex(key));
  }
  EXPECT_EQ(digests[0], digests[1]);
}

// ---- HMAC-SHA256 (RFC 4231) ----------------------------------------------

TEST(HmacSha256, Rfc4231Cases) {
  // 131 bytes is longer than the 64-byte block, so cases 6 and 7 hash the key first.
  const std::vector<uint8_t> aa131(131, 0xaa);
  struct Case {
    int number;
    std::vector<uint8_t> key;
    std::vector<uint8_t> data;
    const char* mac;  // case 5 gives only the first 128 bits
  };
  const Case cases[] = {
      {1, std::vector<uint8_t>(20, 0x0b), text("Hi There"),
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {2, text("Jefe"), text("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {3, std::vector<uint8_t>(20, 0xaa), std::vector<uint8_t>(50, 0xdd),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {4, unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::vector<uint8_t>(50, 0xcd),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {5, std::vector<uint8_t>(20, 0x0c), text("Test With Truncation"), "a3b6167473100ee06e0c796c2955552b"},
      // Keys longer than a block are hashed first.
      {6, aa131, text("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {7, aa131,
       text("This is a test using a larger than block-size key and a larger than block-size data. "
            "The key needs to be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const Case& c : cases) {
    const std::string mac = hex(hmac_sha256(c.key, c.data));
    // Only as many digits as the expected string holds are compared, which lets case 5 give just
    // the 32 digits of its truncated MAC.
    EXPECT_EQ(mac.substr(0, std::string_view(c.mac).size()), c.mac) << "case " << c.number;
  }
}

// ---- PBKDF2-HMAC-SHA256 (RFC 7914 section 11) -----------------------------

TEST(Pbkdf2HmacSha256, Rfc7914Vectors) {
  struct Case {
    const char* password;
    const char* salt;
    uint32_t iterations;
    const char* key;
  };
  const Case cases[] = {
      {"passwd", "salt", 1,
       "55 ac 04 6e 56 e3 08 9f ec 16 91 c2 25 44 b6 05 f9 41 85 21 6d de 04 65 e6 8b 9d 57 c2 0d ac bc"
       "49 ca 9c cc f1 79 b6 45 99 16 64 b3 9d 77 ef 31 7c 71 b8 45 b1 e3 0b d5 09 11 20 41 d3 a1 97 83"},
      {"Password", "NaCl", 80000,
       "4d dc d8 f6 0b 98 be 21 83 0c ee 5e f2 27 01 f9 64 1a 44 18 d0 4c 04 14 ae ff 08 87 6b 34 ab 56"
       "a1 d4 25 a1 22 58 33 54 9a db 84 1b 51 c9 b3 17 6a 27 2b de bb a1 d0 78 47 8f 62 b3 97 f3 3c 8d"},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 64> key;
    // 64 bytes is two 32-byte output blocks, so the second block index is checked too.
    ASSERT_TRUE(pbkdf2_hmac_sha256(bytes_of(c.password), bytes_of(c.salt), c.iterations, key));
    EXPECT_EQ(hex(key), clean(c.key)) << c.password << " / " << c.salt;
  }
}

// A shorter key is a prefix of a longer one, including cuts inside a block.
TEST(Pbkdf2HmacSha256, ShorterKeysArePrefixes) {
  const std::string full = clean(
      "55 ac 04 6e 56 e3 08 9f ec 16 91 c2 25 44 b6 05 f9 41 85 21 6d de 04 65 e6 8b 9d 57 c2 0d ac bc"
      "49 ca 9c cc f1 79 b6 45 99 16 64 b3 9d 77 ef 31 7c 71 b8 45 b1 e3 0b d5 09 11 20 41 d3 a1 97 83");
  // Lengths 1, 20, 32, 33 and 63 cut inside the first block, at its end, and one byte into the
  // second.
  for (size_t len : {1, 20, 32, 33, 63}) {
    std::vector<uint8_t> key(len);
    ASSERT_TRUE(pbkdf2_hmac_sha256(bytes_of("passwd"), bytes_of("salt"), 1, key));
    EXPECT_EQ(hex(key), full.substr(0, 2 * len)) << len << " bytes";
  }
  // Blocks are worked out in pairs: any length, odd block counts too, is
  // a prefix of a longer key, over several rounds.
  std::vector<uint8_t> longest(160);
  // 160 bytes is five 32-byte blocks, an odd count; with three rounds, each block's HMAC chain is
  // iterated.
  ASSERT_TRUE(pbkdf2_hmac_sha256(bytes_of("passwd"), bytes_of("salt"), 3, longest));
  // 96 and 100 end at the fourth block and inside it, and 65 ends one byte into the third, so
  // lengths fall both at and inside the blocks that are worked out in pairs.
  for (size_t len : {1, 32, 33, 64, 65, 96, 100, 128}) {
    std::vector<uint8_t> key(len);
    ASSERT_TRUE(pbkdf2_hmac_sha256(bytes_of("passwd"), bytes_of("salt"), 3, key));
    EXPECT_EQ(hex(key), hex(longest).substr(0, 2 * len)) << len << " bytes";
  }
}

TEST(Pbkdf2HmacSha256, RefusesZeroIterationsAndEmptyOutput) {
  std::array<uint8_t, 8> key;
  // The non-zero fill shows that the refused call wrote nothing.
  key.fill(0x5a);
  EXPECT_FALSE(pbkdf2_hmac_sha256(bytes_of("pw"), bytes_of("salt"), 0, key));
  EXPECT_EQ(hex(key), "5a5a5a5a5a5a5a5a");
  // An empty output is refused even though the count is valid.
  EXPECT_FALSE(pbkdf2_hmac_sha256(bytes_of("pw"), bytes_of("salt"), 1, std::span<uint8_t>()));
}

// ---- Password keys -------------------------------------------------------

constexpr std::array<uint8_t, 16> kSalt = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

// The layout of the derived key and the check value are stored on disk:
// files written by earlier builds must still open, so both are pinned.
TEST(CipherKey, LayoutAndCheckValueAreStable) {
  // The expected check value below is tied to this password, kSalt and the count 1000; changing
  // any of them changes that value.
  const CipherKey key = derive_cipher_key("40718253", kSalt, 1000);
  std::array<uint8_t, 64> dk;
  // derive_cipher_key must equal plain PBKDF2 to 64 bytes, split 32/32 into enc and check.
  ASSERT_TRUE(pbkdf2_hmac_sha256(bytes_of("40718253"), kSalt, 1000, dk));
  EXPECT_EQ(hex(key.enc), hex(std::span(dk).first(32)));
  EXPECT_EQ(hex(key.check), hex(std::span(dk).subspan(32)));
  // A pinned value: if the label in password_check or the key layout changes, this comparison
  // fails, as would the opening of files written earlier.
  EXPECT_EQ(hex(password_check(key)), "a0cd73e921535db729b4499af17199001c7da23e715ba197853c6e795d891f87");
}

TEST(CipherKey, CheckValueTellsTheRightPassword) {
  // 100 rounds keep the many derivations in this test cheap.
  const auto stored = password_check(derive_cipher_key("40718253", kSalt, 100));
  struct Case {
    const char* password;
    bool right;
  };
  // The wrong passwords change the last digit, drop a character, add a trailing space, or are
  // empty.
  const Case cases[] = {
      {"40718253", true}, {"40718254", false}, {"4071825", false}, {"40718253 ", false}, {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(equal_constant_time(password_check(derive_cipher_key(c.password, kSalt, 100)), stored), c.right)
        << '"' << c.password << '"';

  // The salt and the count are part of the key as much as the password.
  std::array<uint8_t, 16> other_salt = kSalt;
  // Flipping the lowest bit of the last salt byte is enough to change the check value.
  other_salt[15] ^= 1;
  EXPECT_FALSE(equal_constant_time(password_check(derive_cipher_key("40718253", other_salt, 100)), stored));
  // A count of 101 instead of 100 shows that the count is part of the key as well.
  EXPECT_FALSE(equal_constant_time(password_check(derive_cipher_key("40718253", kSalt, 101)), stored));
}

TEST(CipherKey, ZeroIterationsIsTakenAsOne) {
  // pbkdf2_hmac_sha256 itself refuses a count of 0, while derive_cipher_key takes it as 1, so both
  // keys match.
  const CipherKey zero = derive_cipher_key("pw", kSalt, 0);
  const CipherKey one = derive_cipher_key("pw", kSalt, 1);
  EXPECT_EQ(zero.enc, one.enc);
  EXPECT_EQ(zero.check, one.check);
}

// ---- Helpers -------------------------------------------------------------

TEST(EqualConstantTime, Cases) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  const Case cases[] = {
      {"", "", true},
      {"00112233", "00112233", true},
      {"80112233", "00112233", false},  // first byte, top bit
      {"00112233", "00112232", false},  // last byte, bottom bit
      {"001122", "00112233", false},    // a prefix is not equal
      {"00112233", "", false},
  };
  // unhex("") gives an empty vector, so the empty cases compare empty spans.
  for (const Case& c : cases)
    EXPECT_EQ(equal_constant_time(unhex(c.a), unhex(c.b)), c.equal) << c.a << " vs " << c.b;
}

TEST(Wipe, ZeroesEveryByte) {
  std::array<uint8_t, 37> secret;
  secret.fill(0xff);
  // Every byte starts as 0xff, so any byte that wipe() skipped would make all_zero fail.
  wipe(secret);
  EXPECT_TRUE(all_zero(secret));
}

// ---- Randomness ----------------------------------------------------------

TEST(FillRandom, FillsAndDiffers) {
  // The buffers start zeroed, so a call that reported success without writing would fail the
  // all_zero check.
  std::array<uint8_t, 32> a{}, b{};
  ASSERT_TRUE(fill_random(a));
  ASSERT_TRUE(fill_random(b));
  EXPECT_FALSE(all_zero(a));
  // Two random 32-byte draws are equal only with negligible chance, so equality means the source
  // repeated itself.
  EXPECT_NE(a, b);

  // Larger than one getrandom(2) call is guaranteed to return at once.
  std::vector<uint8_t> big(100000);
  // Only the last 32 bytes are checked, since a fill that stopped early would leave the tail zero.
  ASSERT_TRUE(fill_random(big));
  EXPECT_FALSE(all_zero(std::span(big).last(32)));

  // An empty span is filled trivially and must report success.
  EXPECT_TRUE(fill_random(std::span<uint8_t>()));
}

TEST(FillRandom, DeviceFallback) {
  std::array<uint8_t, 32> a{};
  // Calls the fallback directly, so it is exercised whether or not getrandom(2) is present.
  ASSERT_TRUE(fill_random_from("/dev/urandom", a));
  EXPECT_FALSE(all_zero(a));
  // /dev/null ends at once, so fewer than 32 bytes arrive and the call must fail.
  EXPECT_FALSE(fill_random_from("/dev/null", a)) << "a device that ends early";
  // A path that does not exist covers the failure to open the device.
  EXPECT_FALSE(fill_random_from("/nonexistent/urandom", a));
}

}  // namespace
}  // namespace brax
