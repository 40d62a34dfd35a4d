// The text cipher of every file the game writes and of the CSV data it ships: RC4 (as published)
// followed by standard Base64 (RFC 4648) broken into lines of 72 characters. Free functions on
// plain buffers; every buffer they return comes from malloc and is released by the caller with
// free(). They keep no state of their own and may run on any thread.
#pragma once

#include <cstddef>

// RC4 state: bytes 0-255 the permutation, 256 the index i, 257 the index j.
constexpr size_t RC4_STATE_SIZE = 258;

// Base64 of `length` bytes with a line feed after every 72 characters and after a last partial
// line, zero-terminated ("" for no input). `outLength` (optional) gets the characters before the
// terminator, line feeds included. Null when memory runs out.
char* base64_encode(const unsigned char* data, size_t length, size_t* outLength);

// Decodes the first `length` characters of `text`, ignoring everything outside the alphabet and
// "=". Null (and *outLength untouched) when the significant characters are not a multiple of 4 or
// memory runs out; otherwise the bytes, not terminated, with their count in *outLength.
unsigned char* base64_decode(const char* text, size_t length, size_t* outLength);

// RC4 key scheduling of `key` into `state` (RC4_STATE_SIZE bytes); i and j start at 0.
void prepare_key(const unsigned char* key, size_t keyLength, unsigned char* state);

// Applies the key stream to `buffer` in place, continuing from and updating the state's i and j.
void rc4(unsigned char* buffer, size_t length, unsigned char* state);

// Base64 text (as base64_encode) of `text` enciphered under a fresh state from `key`.
char* rc4_base64_encrypt(const char* key, const char* text);

// The zero-terminated plain text of the first `length` characters of `data`; null when they are
// not well-formed Base64.
char* rc4_base64_decryptLength(const char* key, const char* data, size_t length);

// rc4_base64_decryptLength over the whole zero-terminated `data`.
char* rc4_base64_decrypt(const char* key, const char* data);
