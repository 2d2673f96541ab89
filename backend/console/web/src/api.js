// The console's JSON operations under /console/api/. The session lives in an HTTP-only cookie
// the page cannot read; every change carries the session's CSRF token in a header.
let csrf = '';

export class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

async function call(method, path, body) {
  const headers = { Accept: 'application/json' };
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  if (method !== 'GET') headers['X-CSRF-Token'] = csrf;
  const response = await fetch(`/console/api/${path}`, {
    method, headers, credentials: 'same-origin', body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  let json = {};
  try { json = text ? JSON.parse(text) : {}; } catch { json = { error: text }; }
  if (!response.ok) throw new ApiError(response.status, json.error || `The console answered ${response.status}`);
  return json;
}

const q = (params) => new URLSearchParams(Object.entries(params).filter(([, v]) => v !== '' && v != null)).toString();
const seg = encodeURIComponent;

export async function signIn(name, password) {
  const me = await call('POST', 'session', { name, password });
  csrf = me.csrf;
  return me;
}
export async function currentOperator() {
  const me = await call('GET', 'session');
  csrf = me.csrf;
  return me;
}
export const signOut = () => call('DELETE', 'session');
export const findPlayers = (text) => call('GET', `players?${q({ q: text })}`);
export const player = (id) => call('GET', `players/${seg(id)}`);
export const ledger = (id, before, limit = 20) => call('GET', `players/${seg(id)}/ledger?${q({ before, limit })}`);
export const grant = (id, change) => call('POST', `players/${seg(id)}/grant`, change);
export const refund = (id, purchaseId, reason) => call('POST', `players/${seg(id)}/refund`, { purchaseId, reason });
export const revokeSessions = (id, reason) => call('POST', `players/${seg(id)}/revoke-sessions`, { reason });
export const catalog = () => call('GET', 'catalog');
export const metrics = () => call('GET', 'metrics');
export const audit = (filter) => call('GET', `audit?${q(filter)}`);
