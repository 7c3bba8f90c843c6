// SPDX-License-Identifier: Apache-2.0
/* A board program that returns at once: the floor of every program. */
int main(void) {
    return 0;
}
