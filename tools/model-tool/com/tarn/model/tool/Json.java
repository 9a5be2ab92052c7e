// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.tool;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * JSON for {@code info --json}: writes a tree of maps (in insertion order),
 * lists, strings, numbers and booleans, and reads such a tree back (used by
 * scripts' round trips and the tests). Floats are written with the shortest
 * text that reads back to the same float; NaN and infinities, which JSON
 * lacks, are written as the strings "NaN", "Infinity" and "-Infinity".
 */
final class Json {
    private Json() {}

    static String write(Object value) {
        StringBuilder b = new StringBuilder();
        write(b, value, 0);
        return b.append('\n').toString();
    }

    private static void indent(StringBuilder b, int depth) {
        b.append('\n');
        for (int i = 0; i < depth; i++) b.append("  ");
    }

    private static boolean isFlat(List<?> list) {
        for (Object o : list)
            if (o instanceof Map || o instanceof List) return false;
        return true;
    }

    private static void write(StringBuilder b, Object v, int depth) {
        if (v instanceof Map) {
            Map<?, ?> m = (Map<?, ?>) v;
            if (m.isEmpty()) {
                b.append("{}");
                return;
            }
            b.append('{');
            boolean first = true;
            for (Map.Entry<?, ?> e : m.entrySet()) {
                if (!first) b.append(',');
                first = false;
                indent(b, depth + 1);
                string(b, String.valueOf(e.getKey()));
                b.append(": ");
                write(b, e.getValue(), depth + 1);
            }
            indent(b, depth);
            b.append('}');
        } else if (v instanceof List) {
            List<?> l = (List<?>) v;
            boolean flat = isFlat(l);
            b.append('[');
            for (int i = 0; i < l.size(); i++) {
                if (i > 0) b.append(flat ? ", " : ",");
                if (!flat) indent(b, depth + 1);
                write(b, l.get(i), depth + 1);
            }
            if (!flat && !l.isEmpty()) indent(b, depth);
            b.append(']');
        } else if (v instanceof float[]) {
            float[] a = (float[]) v;
            List<Object> l = new ArrayList<>();
            for (float f : a) l.add(f);
            write(b, l, depth);
        } else if (v instanceof String) {
            string(b, (String) v);
        } else if (v instanceof Float || v instanceof Double) {
            double d = ((Number) v).doubleValue();
            if (Double.isNaN(d) || Double.isInfinite(d)) string(b, v.toString());
            else b.append(v.toString());
        } else if (v == null) {
            b.append("null");
        } else {
            b.append(v.toString());
        }
    }

    private static void string(StringBuilder b, String s) {
        b.append('"');
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            switch (c) {
                case '"': b.append("\\\""); break;
                case '\\': b.append("\\\\"); break;
                case '\n': b.append("\\n"); break;
                case '\r': b.append("\\r"); break;
                case '\t': b.append("\\t"); break;
                default:
                    if (c < 0x20) b.append(String.format("\\u%04x", (int) c));
                    else b.append(c);
            }
        }
        b.append('"');
    }

    /** Reads a JSON text: objects become LinkedHashMaps, arrays Lists, numbers BigDecimals (exact, so a float reads back unchanged). */
    static Object parse(String text) {
        Parser p = new Parser(text);
        Object v = p.value();
        p.space();
        if (p.at < text.length()) throw new IllegalArgumentException("trailing text at " + p.at);
        return v;
    }

    private static final class Parser {
        final String s;
        int at;

        Parser(String s) {
            this.s = s;
        }

        void space() {
            while (at < s.length() && Character.isWhitespace(s.charAt(at))) at++;
        }

        char peek() {
            space();
            if (at >= s.length()) throw new IllegalArgumentException("unexpected end");
            return s.charAt(at);
        }

        void expect(char c) {
            if (peek() != c) throw new IllegalArgumentException("expected " + c + " at " + at);
            at++;
        }

        Object value() {
            char c = peek();
            if (c == '{') {
                at++;
                Map<String, Object> m = new LinkedHashMap<>();
                if (peek() == '}') {
                    at++;
                    return m;
                }
                do {
                    String k = str();
                    expect(':');
                    m.put(k, value());
                } while (comma());
                expect('}');
                return m;
            }
            if (c == '[') {
                at++;
                List<Object> l = new ArrayList<>();
                if (peek() == ']') {
                    at++;
                    return l;
                }
                do l.add(value()); while (comma());
                expect(']');
                return l;
            }
            if (c == '"') return str();
            if (s.startsWith("true", at)) { at += 4; return Boolean.TRUE; }
            if (s.startsWith("false", at)) { at += 5; return Boolean.FALSE; }
            if (s.startsWith("null", at)) { at += 4; return null; }
            int start = at;
            while (at < s.length() && "+-0123456789.eE".indexOf(s.charAt(at)) >= 0) at++;
            if (start == at) throw new IllegalArgumentException("unexpected " + c + " at " + at);
            return new java.math.BigDecimal(s.substring(start, at));
        }

        boolean comma() {
            if (peek() == ',') {
                at++;
                return true;
            }
            return false;
        }

        String str() {
            expect('"');
            StringBuilder b = new StringBuilder();
            while (true) {
                if (at >= s.length()) throw new IllegalArgumentException("unterminated string");
                char c = s.charAt(at++);
                if (c == '"') return b.toString();
                if (c != '\\') {
                    b.append(c);
                    continue;
                }
                char e = s.charAt(at++);
                switch (e) {
                    case 'n': b.append('\n'); break;
                    case 'r': b.append('\r'); break;
                    case 't': b.append('\t'); break;
                    case 'b': b.append('\b'); break;
                    case 'f': b.append('\f'); break;
                    case 'u': b.append((char) Integer.parseInt(s.substring(at, at + 4), 16)); at += 4; break;
                    default: b.append(e);
                }
            }
        }
    }
}
