// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

/** Number formatting for messages: whole numbers without a fraction. */
final class Format {
    private Format() {}

    static String num(float v) {
        if (v == Math.rint(v) && Math.abs(v) < 1e9f) return Long.toString((long) v);
        return Float.toString(v);
    }
}
